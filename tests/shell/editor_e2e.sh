#!/usr/bin/env bash
# The editor as a person runs it: in tmux, on a hive seeded from the default
# tree; it waits for what it expects to see, never a fixed time.
#   editor_e2e.sh CASE EDITOR REGTOOL DEFAULT_REG
set -euo pipefail
export LC_ALL=C.UTF-8
case_name=$1 editor=$2 reg=$3 default_reg=$4
dir=$(mktemp -d /tmp/kelvad-editor-XXXXXX)
export KELVAD_REGISTRY=$dir/registry.db
sock="kelvad-editor-$$"
t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { t kill-server >/dev/null 2>&1 || true; rm -rf "$dir"; }
trap cleanup EXIT
screen() { t capture-pane -p -t ed; }
fail() { echo "FAILED ($case_name): $*"; screen || true; exit 1; }
# wait_for TEXT [TRIES]: 200 tries, 50 ms apart, unless said otherwise.
wait_for() {
    for _ in $(seq 1 "${2:-200}"); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
    fail "never showed: $1"
}
wait_gone() {
    for _ in $(seq 1 200); do screen | grep -qF -- "$1" || return 0; sleep 0.05; done
    fail "still shows: $1"
}

case $case_name in
edit-and-save)
    "$reg" import "$default_reg"
    t new-session -d -s ed -x 80 -y 24 \
        "env TERM=xterm-256color KELVAD_REGISTRY='$KELVAD_REGISTRY' '$editor'; echo EDITOR-EXIT=\$?; sleep 60"
    wait_for "Kelvad HTTP Server Properties"
    wait_for "index.html"
    t send-keys -t ed C-NPage C-NPage C-NPage
    wait_for "[Logging]"
    # The log folder's field has the focus: replace its text.
    t send-keys -t ed End
    for _ in $(seq 1 20); do t send-keys -t ed BSpace; done
    t send-keys -t ed -l "/srv/logs"
    wait_for "/srv/logs"
    t send-keys -t ed Enter
    wait_for "EDITOR-EXIT=0"
    [[ $("$reg" query 'HKLM\SOFTWARE\MELDRIX\Kelvad\Logs' 'Log Path') == "/srv/logs" ]] || fail "not saved"
    [[ $("$reg" query 'HKLM\SOFTWARE\MELDRIX\Kelvad\HTTPd' Port) == "80" ]] || fail "the port changed"
    ;;
looks)
    # Colours where the terminal has them, none under NO_COLOR or on a
    # terminal without them; the key hints on the last row either way.
    "$reg" import "$default_reg"
    colour='\[(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38;5;[0-9]+|48;5;[0-9]+)m'
    # A session that outlives the editor's, so that the server does not exit
    # (and race the next start) each time the editor's session ends.
    t new-session -d -s keep "sleep 600"
    for how in "TERM=xterm-256color" "TERM=tmux-256color" "TERM=xterm-256color NO_COLOR=1" "TERM=vt100"; do
        t new-session -d -s ed -x 80 -y 24 "env $how KELVAD_REGISTRY='$KELVAD_REGISTRY' '$editor'; sleep 60"
        wait_for "Kelvad HTTP Server Properties"
        wait_for "index.html"
        screen | tail -1 | grep -qF "F1 Help  F2 Review  Ctrl+PgDn/PgUp Page  Tab Field  Enter OK  Esc Cancel" ||
            fail "$how: no key hints on the last row"
        seen=$(t capture-pane -e -p -t ed)
        if [[ $how == *NO_COLOR* || $how == *vt100* ]]; then
            grep -qE "$colour" <<<"$seen" && fail "$how: colours shown"
            grep -qF $'\e[7m' <<<"$seen" || fail "$how: the focus is not shown in reverse"
        else
            grep -qE "$colour" <<<"$seen" || fail "$how: no colours"
        fi
        t send-keys -t ed Escape
        t kill-session -t ed
    done
    ;;
find-among-100k)
    # 100,000 users: one reached by the beginning of its name typed into the
    # list's field, one by a part of its name in the find line, each then
    # opened with Edit; the tree as it was after the sheet is cancelled.
    "$reg" import "$default_reg"
    awk 'BEGIN {
        split("ada bea carl dora emil fay gus hugo ines jon kai lea mona nils olga", first, " ")
        split("abe blanc brown clark dunn ebert frost gray hill ivy", last, " ")
        print "Windows Registry Editor Version 5.00\n"
        print "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n\"Number of Users\"=\"100000\"\n"
        for (i = 0; i < 99999; ++i)
            printf "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\%s.%s%d]\n\"Password\"=\"pw\"\n\n",
                first[i % 15 + 1], last[int(i / 15) % 10 + 1], i
        print "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\zelda.quux42]\n\"Password\"=\"pw\"\n"
    }' >"$dir/users.reg"
    "$reg" import "$dir/users.reg"
    before=$("$reg" export 'HKLM\SOFTWARE\MELDRIX\Kelvad' | md5sum)
    t new-session -d -s ed -x 80 -y 24 \
        "env TERM=xterm-256color KELVAD_REGISTRY='$KELVAD_REGISTRY' '$editor'; echo EDITOR-EXIT=\$?; sleep 60"
    wait_for "Kelvad HTTP Server Properties" 800  # a build with sanitizers reads the tree slowly
    t send-keys -t ed C-NPage C-NPage C-NPage C-NPage C-NPage
    wait_for "[Users]"
    t send-keys -t ed -l "nils.cla"
    wait_for "Users:  nils.cla "
    screen | grep -qE "^ +│ +nils\.clark[0-9]+ " || fail "the list did not go to nils.clark..."
    t send-keys -t ed C-f
    wait_for " Find: "
    t send-keys -t ed -l "UUX4"
    wait_for "1 of 1"
    wait_for "Users:  zelda.quux42"
    t send-keys -t ed Escape
    wait_for "Ctrl+F Find"
    # Tab to New, Tab to Edit: the editor opens on the user found.
    t send-keys -t ed Tab Tab Enter
    wait_for "New/Edit User"
    screen | grep -qF "zelda.quux42" || fail "Edit did not open the user found"
    t send-keys -t ed Escape
    wait_gone "New/Edit User"
    t send-keys -t ed Escape
    wait_for "EDITOR-EXIT=0"
    [[ $("$reg" export 'HKLM\SOFTWARE\MELDRIX\Kelvad' | md5sum) == "$before" ]] || fail "the tree changed"
    ;;
no-terminal)
    out=$("$editor" </dev/null 2>&1 >/dev/null) && fail "it ran without a terminal"
    [[ $out == "kelvad-config: a terminal is needed" ]] || fail "said: $out"
    ;;
dumb-terminal)
    # A terminal that cannot put the cursor anywhere, or one terminfo does
    # not know: one line that says so and what to try, and exit 1.
    "$reg" import "$default_reg"
    for term in dumb no-such-terminal; do
        t new-session -d -s ed -x 100 -y 24 \
            "env TERM=$term KELVAD_REGISTRY='$KELVAD_REGISTRY' '$editor'; echo EDITOR-EXIT=\$?; sleep 60"
        wait_for "EDITOR-EXIT=1"
        wait_for "kelvad-config: this terminal (TERM=$term) cannot show the editor; try TERM=xterm-256color"
        t kill-session -t ed
    done
    ;;
watch)
    # Another program saves while the editor waits, untouched: within a few
    # seconds the hint line says who, with no key pressed.
    "$reg" import "$default_reg"
    t new-session -d -s ed -x 80 -y 24 \
        "env TERM=xterm-256color KELVAD_REGISTRY='$KELVAD_REGISTRY' '$editor'; sleep 60"
    wait_for "index.html"
    "$reg" set 'HKLM\SOFTWARE\MELDRIX\Kelvad\HTTPd' Port 8082
    wait_for "Changed by kelvad-reg at" 200
    screen | tail -1 | grep -qF "Ctrl+R to review" || fail "the notice is not on the hint line"
    ;;
two-panes)
    # Two administrators side by side on one hive, each in a pane of 80
    # columns, both opened on the same tree. A changes the port and adds
    # user newbie, and OKs; B, who opened the sheet before, changes the
    # index file name, only looks at the Users page, and OKs. Nothing of
    # either is lost.
    "$reg" import "$default_reg"
    t new-session -d -s ed -x 161 -y 24 \
        "env TERM=xterm-256color KELVAD_REGISTRY='$KELVAD_REGISTRY' '$editor'; echo A-EXIT=\$?; sleep 60"
    t split-window -h -t ed \
        "env TERM=xterm-256color KELVAD_REGISTRY='$KELVAD_REGISTRY' '$editor'; echo B-EXIT=\$?; sleep 60"
    pane() { t capture-pane -p -t "ed.$1"; }
    wait_in() {
        for _ in $(seq 1 200); do pane "$1" | grep -qF -- "$2" && return 0; sleep 0.05; done
        echo "FAILED ($case_name): pane $1 never showed: $2"
        pane "$1" || true
        exit 1
    }
    wait_in 0 "index.html"
    wait_in 1 "index.html"
    # A: the port (a Tab from the DNS entry), then a user on the Users page.
    t send-keys -t ed.0 Tab End BSpace BSpace
    t send-keys -t ed.0 -l "8080"
    wait_in 0 "8080"
    for _ in 1 2 3 4 5; do t send-keys -t ed.0 C-NPage; done
    wait_in 0 "[Users]"
    t send-keys -t ed.0 Tab Space
    wait_in 0 "New/Edit User"
    t send-keys -t ed.0 -l "newbie"
    t send-keys -t ed.0 Tab
    t send-keys -t ed.0 -l "pw"
    t send-keys -t ed.0 Enter
    wait_in 0 "newbie"
    # The focus is back on the list: Enter is the sheet's OK.
    t send-keys -t ed.0 Enter
    wait_in 0 "A-EXIT=0"
    # B: the index file name, a look at the Users page, OK.
    t send-keys -t ed.1 Tab Tab End
    for _ in $(seq 1 10); do t send-keys -t ed.1 BSpace; done
    t send-keys -t ed.1 -l "home.htm"
    wait_in 1 "home.htm"
    for _ in 1 2 3 4 5; do t send-keys -t ed.1 C-NPage; done
    wait_in 1 "[Users]"
    t send-keys -t ed.1 Enter
    wait_in 1 "B-EXIT=0"
    query() { "$reg" query "HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\$1" "$2"; }
    [[ $(query HTTPd Port) == "8080" ]] || fail "B's OK undid A's port"
    [[ $(query HTTPd 'Index File Name') == "home.htm" ]] || fail "B's index file name not saved"
    [[ $(query 'Users\newbie' Password) == "pw" ]] || fail "B's OK deleted newbie"
    [[ $(query Users 'Number of Users') == "1" ]] || fail "the count does not follow newbie"
    ;;
click-and-exit)
    # OK and Cancel clicked as a person clicks, a pause between the press
    # and the release, and Esc typed while the button is held, in the SGR
    # and the X10 encodings, from a shell: the editor ends on the release
    # (or the Esc), and the shell's line after it holds no piece of a
    # mouse report.
    "$reg" import "$default_reg"
    t new-session -d -s keep "sleep 600"
    # In encoding $1 (sgr or x10), a press or a release ($2: M or m) at
    # column $3, row $4 from 0.
    report() {
        if [[ $1 == sgr ]]; then
            t send-keys -t ed -l $'\e[<0;'"$(($3 + 1));$(($4 + 1))$2"
        else
            local b=20
            [[ $2 == m ]] && b=23
            # shellcheck disable=SC2046
            t send-keys -t ed -H 1b 5b 4d $b $(printf '%x %x' $(($3 + 33)) $(($4 + 33)))
        fi
    }
    # Column and row of the first place the screen shows TEXT.
    where() {
        local row=0 line
        while IFS= read -r line; do
            [[ $line == *"$1"* ]] && { line=${line%%"$1"*}; echo "${#line} $row"; return; }
            row=$((row + 1))
        done < <(screen)
        fail "nothing shows: $1"
    }
    # The editor ended, and the shell's screen holds nothing of a report.
    clean_after_exit() {
        wait_for "EDITOR-EXIT=0"
        sleep 0.5  # time for a report that would reach the shell
        last=$(screen | grep -F 'PROMPT$' | tail -1)
        [[ $last == 'PROMPT$' ]] || fail "$1: the shell's line after exit: $last"
        screen | grep -qF '[<' && fail "$1: a mouse report reached the shell"
        screen | grep -qF '[M' && fail "$1: a mouse report reached the shell"
        t kill-session -t ed
    }
    for encoding in sgr x10; do
        for button in OK Cancel Esc; do
            t new-session -d -s ed -x 80 -y 24 \
                "env TERM=xterm-256color KELVAD_REGISTRY='$KELVAD_REGISTRY' PS1='PROMPT\$ ' bash --norc"
            wait_for 'PROMPT$'
            t send-keys -t ed "'$editor'; echo EDITOR-EXIT=\$?" Enter
            wait_for "index.html" 800
            if [[ $button == Esc ]]; then
                # Esc while the button is held: the release comes after the end.
                report "$encoding" M 10 8
                sleep 0.3
                t send-keys -t ed Escape
                sleep 0.1
                report "$encoding" m 10 8
                clean_after_exit "$encoding, Esc while held"
                continue
            fi
            read -r x y < <(where " $button ")
            x=$((x + 2))
            if [[ $button == Cancel ]]; then
                # A press that slides off before its release does nothing.
                report "$encoding" M "$x" "$y"
                sleep 0.3
                report "$encoding" m 10 8
                sleep 0.3
                screen | grep -qF "index.html" || fail "$encoding: a release off $button ended the editor"
            fi
            report "$encoding" M "$x" "$y"
            sleep 0.3
            screen | grep -qF "index.html" || fail "$encoding: $button acted on the press"
            report "$encoding" m "$x" "$y"
            clean_after_exit "$encoding, $button"
        done
    done
    ;;
esac
echo "passed: $case_name"
