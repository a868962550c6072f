#!/usr/bin/env bash
# make install as a packager runs it, into a scratch DESTDIR: exactly the
# programs (stripped), the help file, the default tree and the manual pages
# land below it, nothing outside it; the installed tool runs, and the installed editor, started
# away from any source tree, finds its help file.
#   install_e2e.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
src=$1 build=$2
dir=$(mktemp -d /tmp/kelvad-install-XXXXXX)
root=$dir/root
export KELVAD_REGISTRY=$dir/registry.db
sock="kelvad-install-$$"
t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { t kill-server >/dev/null 2>&1 || true; rm -rf "$dir"; }
trap cleanup EXIT
screen() { t capture-pane -p -t ed; }
fail() { echo "FAILED: $*"; exit 1; }
wait_for() {
    for _ in $(seq 1 200); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
    screen || true
    fail "never showed: $1"
}

# Not the flags of a `make test` around us: this make is a run of its own.
# -o: the build folder is configured already and stays as it is (a sanitizer
# build is not configured again the Makefile's way).
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    make --no-print-directory -C "$src" -o "$build/build.ninja" install BUILD="$build" DESTDIR="$root" PREFIX=/usr \
    >"$dir/make.log" 2>&1 \
    || { cat "$dir/make.log"; fail "make install"; }

expected="usr/bin/kelvad-config
usr/bin/kelvad-reg
usr/share/kelvad/Kelvad.hlp
usr/share/kelvad/default.reg
usr/share/man/man1/kelvad-config.1
usr/share/man/man1/kelvad-reg.1"
got=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
[[ $got == "$expected" ]] || fail "installed: $got"
# The manifest names the places without DESTDIR: the same four, from /
# shellcheck disable=SC2001  # a / before each line, which an expansion cannot do
[[ $(sort "$build/install_manifest.txt") == "$(sed 's|^|/|' <<<"$expected")" ]] \
    || fail "manifest: $(cat "$build/install_manifest.txt")"
cmp -s "$root/usr/share/kelvad/Kelvad.hlp" "$src/resources/Kelvad.hlp" || fail "the help file differs"
cmp -s "$root/usr/share/kelvad/default.reg" "$src/resources/default.reg" || fail "the default tree differs"

# The programs are stripped, and each has a manual page man reads.
for prog in kelvad-config kelvad-reg; do
    if readelf -S "$root/usr/bin/$prog" | grep -qE '\.debug_|\.symtab'; then fail "$prog is not stripped"; fi
    MANWIDTH=80 man -l "$root/usr/share/man/man1/$prog.1" 2>/dev/null | grep -qE "^ +$prog +- " ||
        fail "man -l does not read the page of $prog"
done

bin=$root/usr/bin
"$bin/kelvad-reg" --help | grep -q '^usage: kelvad-reg import' || fail "kelvad-reg --help"
"$bin/kelvad-reg" import "$root/usr/share/kelvad/default.reg"
[[ $("$bin/kelvad-reg" query 'HKLM\SOFTWARE\MELDRIX\Kelvad\HTTPd' Port) == 80 ]] || fail "the default tree"

# From $dir, where no resources/ folder is: only share/kelvad holds the help.
t new-session -d -s ed -x 80 -y 24 -c "$dir" \
    "env TERM=xterm-256color KELVAD_REGISTRY='$KELVAD_REGISTRY' '$bin/kelvad-config'; echo EDITOR-EXIT=\$?; sleep 60"
wait_for "Kelvad HTTP Server Properties"
# F1 on the first page opens the installed help file at its section.
t send-keys -t ed F1
wait_for "Help - Kelvad.hlp"
wait_for "Server DNS Entry:"
t send-keys -t ed Escape
for _ in $(seq 1 200); do screen | grep -qF "Help - Kelvad.hlp" || break; sleep 0.05; done
t send-keys -t ed Escape
wait_for "EDITOR-EXIT=0"
echo "passed"
