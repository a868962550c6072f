#!/usr/bin/env bash
# End-to-end tests of a real program on the terminal front end, inside tmux:
#   tmux_test.sh CASE DEMO
# Each case starts the demo in a tmux server of its own, types and clicks as
# a person would, and waits for the text it expects (never a fixed sleep).
set -euo pipefail
export LC_ALL=C.UTF-8

case_name=$1
demo=$2
sock="kelvad-e2e-$$"
pane="e2e"

t() { tmux -L "$sock" -f /dev/null "$@"; }
screen() { t capture-pane -p -t "$pane"; }
cleanup() { t kill-server >/dev/null 2>&1 || true; }
trap cleanup EXIT

fail() {
    echo "FAILED ($case_name): $*"
    echo "---- the screen ----"
    screen || true
    exit 1
}

# Waits up to 10 s for TEXT to show (or, with !, to be gone).
wait_for() {
    local want=$1 gone=0
    if [[ $want == '!'* ]]; then gone=1; want=${want:1}; fi
    for _ in $(seq 1 200); do
        if screen | grep -qF -- "$want"; then
            [[ $gone == 0 ]] && return 0
        else
            [[ $gone == 1 ]] && return 0
        fi
        sleep 0.05
    done
    if [[ $gone == 1 ]]; then fail "still shows: $want"; else fail "never showed: $want"; fi
}

# Starts the demo at 80 x 24 with TERM; the pane stays after it ends.
start() {
    local term=${1:-xterm-256color}
    t new-session -d -s "$pane" -x 80 -y 24 \
        "env TERM=$term LANG=C.UTF-8 '$demo'; echo DEMO-EXIT=\$?; sleep 60"
    wait_for "Demo Properties"
}

keys() { t send-keys -t "$pane" "$@"; }

# A left click at column X, row Y (from 0) in the xterm SGR mouse encoding.
click() { t send-keys -t "$pane" -l $'\e[<0;'"$(($1 + 1));$(($2 + 1))M"$'\e[<0;'"$(($1 + 1));$(($2 + 1))m"; }

# The same click in the X10 encoding, what tmux-256color and screen get by
# default: each of button, column and row plus 32 in a byte, the press and
# the release in one write.
x10_click() {
    local at
    at=$(printf '%x %x' $(($1 + 33)) $(($2 + 33)))
    # shellcheck disable=SC2086
    t send-keys -t "$pane" -H 1b 5b 4d 20 $at 1b 5b 4d 23 $at
}

# Column and row of the first place the screen shows TEXT (characters, not
# bytes: the frames are drawn with line characters).
where() {
    local row=0 line prefix
    while IFS= read -r line; do
        if [[ $line == *"$1"* ]]; then
            prefix=${line%%"$1"*}
            echo "${#prefix} $row"
            return
        fi
        row=$((row + 1))
    done < <(screen)
    fail "nothing shows: $1"
}

# The mouse reports the pane has asked for, 1 for on: clicks alone (which
# tmux replaces with the next mode asked for), clicks and moves with a
# button held, SGR.
mouse_modes() {
    t display-message -p -t "$pane" '#{mouse_standard_flag} #{mouse_button_flag} #{mouse_sgr_flag}'
}

# Waits up to 10 s for the pane's mouse modes to be MODES.
wait_modes() {
    for _ in $(seq 1 200); do
        [[ $(mouse_modes) == "$1" ]] && return 0
        sleep 0.05
    done
    fail "the mouse modes are $(mouse_modes), not $1"
}

# The demo's process: the child of this pane's shell (other tests run demos too).
demo_pid() {
    local shell
    shell=$(t display-message -p -t "$pane" '#{pane_pid}')
    pgrep -P "$shell" | head -1 || fail "no demo process"
}

# The terminal is restored: the program's screen is gone, the shell's line
# after it shows its exit code, and mouse reports are off.
ended_with() {
    wait_for "DEMO-EXIT=$1"
    screen | grep -qF "Demo Properties" && fail "the sheet is still drawn after the end"
    [[ $(mouse_modes) == "0 0 0" ]] || fail "mouse reports are still on after the end: $(mouse_modes)"
    [[ $(t display-message -p -t "$pane" '#{alternate_on}') == 0 ]] || fail "the alternate screen is still on"
    return 0
}

check_keys() {
    start "$1"
    wait_for "[First]"
    keys C-NPage
    wait_for "[Second]"
    keys C-PPage
    wait_for "[First]"
    # The name field has the focus: type at its end, then OK with Enter.
    keys End
    keys -l " ünïcode 漢字"
    wait_for "initial ünïcode 漢字"
    keys Enter
    ended_with 0
    wait_for "DEMO-SAVED=initial ünïcode 漢字"
}

# Delete and Shift+Tab (sent as KEYS...) on a terminal whose description
# lacks them (vt100) or has a Shift+Tab of its own (the linux console): they
# act as keys and type nothing into the name field.
check_back_tab() {
    start "$1"
    shift
    wait_for "[First]"
    keys Home DC
    wait_for "!initial"
    keys "$@"  # the focus leaves the field,
    keys Tab   # and comes back
    keys End
    keys -l "!"
    wait_for "nitial!"
    keys Enter
    ended_with 0
    wait_for "DEMO-SAVED=nitial!"
}

case $case_name in
starts)
    start
    for text in "[First]" "Second" "Third" "Paths" "Name:" "OK" "Cancel" "Apply" "Help"; do wait_for "$text"; done
    # The whole sheet fits: its top edge, its bottom edge, no note.
    screen | head -1 | grep -q "Demo Properties" || fail "the caption is not on the first row"
    screen | grep -qF "Too small" && fail "80 x 24 is enough"
    keys Escape
    ended_with 0
    ;;
keys-xterm) check_keys xterm-256color ;;
keys-screen) check_keys screen ;;
keys-tmux) check_keys tmux-256color ;;
keys-vt100) check_back_tab vt100 BTab ;;
# The console's own Esc Tab, then Tab, then the Shift+Tab of other terminals.
keys-linux) check_back_tab linux -H 1b 09 09 1b 5b 5a ;;
mouse)
    start
    [[ $(mouse_modes) == "0 1 1" ]] || fail "mouse reports are not on: $(mouse_modes)"
    read -r x y < <(where "Third")
    click "$x" "$y"
    wait_for "[Third]"
    read -r x y < <(where "Press")
    click "$((x + 1))" "$y"
    wait_for "New/Edit Paths"
    # A dialog over the sheet; its "..." opens a message box.
    read -r x y < <(where "...")
    click "$x" "$y"
    wait_for "A message over the editor."
    keys Enter
    wait_for "!A message over the editor."
    read -r x y < <(where "Cancel")
    click "$((x + 1))" "$y"
    wait_for "!New/Edit Paths"
    keys Escape
    ended_with 0
    ;;
mouse-x10)
    start tmux-256color
    wait_for "[First]"
    # A click inside the name field, which keeps the focus: its release is
    # no text.
    read -r x y < <(where "initial")
    x10_click "$((x + 3))" "$y"
    keys End
    keys -l "!"
    wait_for "initial!"
    read -r x y < <(where "OK")
    x10_click "$x" "$y"
    ended_with 0
    wait_for "DEMO-SAVED=initial!"
    ;;
resize)
    start
    t resize-window -t "$pane" -x 120 -y 40
    wait_for "Demo Properties"
    read -r x y < <(where "Demo Properties")
    # The sheet grows into the room: its caption stays centred on it.
    [[ $x -gt 45 ]] || fail "the sheet did not grow with the larger terminal"
    keys C-NPage
    wait_for "[Second]"
    keys Escape
    ended_with 0
    ;;
small)
    start
    t resize-window -t "$pane" -x 60 -y 16
    wait_for "Too small: 65 × 16 needed"
    keys Escape
    ended_with 0
    ;;
signal)
    start
    kill -TERM "$(demo_pid)"
    ended_with 143
    ;;
signal-*)
    # Any signal whose default ends the program: it still does, by that
    # signal, with the terminal restored.
    sig=${case_name#signal-}
    start
    kill -"$sig" "$(demo_pid)"
    ended_with $((128 + $(kill -l "$sig")))
    ;;
ignored)
    # A closed pipe or the file size limit is a failed write, not the end.
    start
    pid=$(demo_pid)
    kill -PIPE "$pid"
    kill -XFSZ "$pid"
    wait_for "[First]"
    keys C-NPage
    wait_for "[Second]"
    kill -TERM "$pid"
    ended_with 143
    ;;
hangup)
    start
    kill -HUP "$(demo_pid)"
    ended_with 129
    ;;
suspend)
    # Ctrl+Z gives the shell a terminal without mouse reports, and fg gives
    # them back: the demo is a job of an interactive shell here, since only
    # job control stops a program on Ctrl+Z.
    t new-session -d -s "$pane" -x 80 -y 24 "env -i PATH=\"$PATH\" TERM=xterm-256color bash --norc --noprofile -i"
    keys -l "LANG=C.UTF-8 '$demo'"
    keys Enter
    wait_for "Demo Properties"
    wait_modes "0 1 1"
    keys C-z
    wait_for "Stopped"
    wait_modes "0 0 0"
    keys -l "fg"
    keys Enter
    wait_modes "0 1 1"
    wait_for "[First]"
    keys Escape
    wait_for "!Demo Properties"
    keys -l 'echo DEMO-EXIT=$?'
    keys Enter
    wait_for "DEMO-EXIT=0"
    wait_modes "0 0 0"
    ;;
no-terminal)
    out=$("$demo" </dev/null 2>&1 >/dev/null) && fail "it ran without a terminal"
    [[ $out == *"a terminal is needed"* ]] || fail "said: $out"
    [[ $out == *"$(basename "$demo")"* ]] || fail "the message does not name the program: $out"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "passed: $case_name"
