#!/usr/bin/env bash
# Each way around the layers is refused. An include the compiler can see is
# compiled as the library it would be in compiles its files (the command the
# build runs for one of them, on a probe holding only that line), and must
# fail, saying why; the same probe with an include the library may make must
# compile, or the check proves nothing. An include that only includes.sh can
# see (a relative path, a system header) is added to a file in a copy of the
# tree, and includes.sh must then fail on it.
#   bypasses.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=0
passed=0
ok() { passed=$((passed + 1)); }
bad() {
    echo "FAILED: $1"
    failed=$((failed + 1))
}

# Compiles a probe of INCLUDE with the flags of SOURCE's object in TARGET's
# folder; prints what the compiler said, and returns its status.
compile_probe() {
    local target=$1 source=$2 include=$3 object command
    object=$(dirname "$source")/CMakeFiles/$target.dir/$(basename "$source").o
    command=$(ninja -C "$build" -t commands -s "$object" 2>/dev/null | tail -n 1)
    [[ -n $command ]] || {
        echo "no build command for $object"
        return 2
    }
    printf '#include %s\n' "$include" >"$scratch/probe.cpp"
    # The probe is compiled alone: no object, and no dependency file that
    # would replace the build's own.
    command=$(sed -E 's/ -M(D|MD)( |$)/ /; s/ -M[TF] [^ ]+//g; s# -o [^ ]+# -o /dev/null#; s# -c [^ ]+# -c probe.cpp#' \
        <<<"$command")
    (cd "$scratch" && eval "$command") 2>&1
}

# compiles TARGET SOURCE INCLUDE: the library may include it.
compiles() {
    if out=$(compile_probe "$@"); then ok; else bad "$2 may include $3, and does not compile: $out"; fi
}

# refused TARGET SOURCE INCLUDE WHY: the library's files may not include
# it, and the compiler says WHY (an extended regular expression).
refused() {
    local out
    if out=$(compile_probe "$1" "$2" "$3"); then
        bad "$2 (library $1) compiles with #include $3"
    elif grep -qE -- "$4" <<<"$out"; then
        ok
    else
        bad "$2 (library $1) refuses #include $3, but not with \"$4\": $out"
    fi
}

missing="No such file or directory|file not found"  # gcc, clang
application="the application sees the platform only through platform/win32.h"

# The controls: what each library may include compiles.
compiles kelvad_users users/users_page.cpp '"platform/win32.h"'
compiles kelvad_users users/users_page.cpp '"lists/list_store.h"'
compiles kelvad_users users/users_page.cpp '"settings/kelvad_data.h"'
compiles kelvad_lists lists/principals.cpp '"pages/globals.h"'
compiles kelvad_ui platform/ui/dialog.cpp '"platform/ui/canvas.h"'
compiles kelvad_web_front_end platform/web/web_front_end.cpp '"platform/ui/scene.h"'
compiles kelvad_entry platform/entry/main.cpp '"platform/web/server.h"'
compiles kelvad_registry platform/registry/store.cpp '<sqlite3.h>'
compiles kelvad_reg_commands tools/kelvad-reg/export_command.cpp '"platform/registry/registry.h"'

# The application sees the platform through win32.h alone.
refused kelvad_users users/users_page.cpp '"platform/registry/store.h"' "$missing"
refused kelvad_users users/users_page.cpp '"platform/ui/window_manager.h"' "$missing"
refused kelvad_users users/users_page.cpp '<sqlite3.h>' "$application"
refused kelvad_users users/users_page.cpp '<ncurses.h>' "$application"
refused kelvad_shell shell/winmain.cpp '<ncursesw/curses.h>' "$application"
# A rank does not include a higher one, nor a list's folder another's.
refused kelvad_pages pages/globals.cpp '"settings/kelvad_data.h"' "$missing"
refused kelvad_settings settings/http_page.cpp '"lists/list_store.h"' "$missing"
refused kelvad_lists lists/principals.cpp '"users/user_store.h"' "$missing"
refused kelvad_users users/users_page.cpp '"groups/group_store.h"' "$missing"
refused kelvad_paths paths/path_editor.cpp '"shell/shell.h"' "$missing"
# The windows and the registry know nothing of each other, nor of the
# other's library.
refused kelvad_ui platform/ui/dialog.cpp '"platform/registry/store.h"' "$missing"
refused kelvad_ui platform/ui/dialog.cpp '<sqlite3.h>' "the windows reach the hive through platform/seams"
refused kelvad_terminal platform/terminal/terminal.cpp '<sqlite3.h>' "the terminal front end knows nothing of the hive"
refused kelvad_web_server platform/web/server.cpp '<sqlite3.h>' "the web server knows nothing of the hive"
refused kelvad_web_server platform/web/server.cpp '"platform/ui/window_manager.h"' "$missing"
refused kelvad_web_front_end platform/web/web_front_end.cpp '<ncurses.h>' "the web front end knows nothing of the hive or the terminal"
refused kelvad_web_front_end platform/web/web_front_end.cpp '"platform/web/server.h"' "$missing"
refused kelvad_entry platform/entry/main.cpp '<sqlite3.h>' "the start knows nothing of the hive"
refused kelvad_registry platform/registry/store.cpp '<ncurses.h>' "the registry draws nothing"
refused kelvad_registry platform/registry/store.cpp '"platform/ui/window_manager.h"' "$missing"
# The tools see no application, and the registry only through its API.
refused kelvad_reg_commands tools/kelvad-reg/export_command.cpp '"users/user_store.h"' "$missing"
refused kelvad_reg_commands tools/kelvad-reg/export_command.cpp '"platform/registry/store.h"' "$missing"
refused kelvad_reg_commands tools/kelvad-reg/export_command.cpp '<sqlite3.h>' "the tool reaches the hive through the registry"
refused rcscript tools/kelvad-rc/rc_parser.cpp '"pages/globals.h"' "$missing"

# What only the check of the include lines sees: each line added to a file
# of a copy of the tree, which the check must then refuse.
mkdir -p "$scratch/tree"
for folder in platform tools pages settings lists paths users groups mime review shell resources; do
    cp -R "$src/$folder" "$scratch/tree/"
done
if ! out=$(bash "$src/tests/layers/includes.sh" "$scratch/tree" 2>&1); then
    bad "the copy of the tree does not pass includes.sh as it is: $out"
fi
check_refuses() {
    local file=$1 line=$2 why=$3 copy=$scratch/tree/$1 out
    cp "$copy" "$copy.kept"
    printf '%s\n' "$line" >>"$copy"
    if out=$(bash "$src/tests/layers/includes.sh" "$scratch/tree" 2>&1); then
        bad "includes.sh passes $file with $line"
    elif grep -qF -- "$why" <<<"$out"; then
        ok
    else
        bad "includes.sh refuses $file with $line, but not as \"$why\": $out"
    fi
    mv "$copy.kept" "$copy"
}
check_refuses users/users_page.cpp '#include "../platform/registry/store.h"' "an include by a relative path"
check_refuses paths/paths_page.cpp '#include "../users/user_store.h"' "an include by a relative path"
check_refuses platform/ui/dialog.cpp '#include <sqlite3.h>' "SQLite outside the registry"
check_refuses platform/registry/store.cpp '#include <ncurses.h>' "ncurses outside the terminal"
check_refuses tools/kelvad-reg/main.cpp '#include "users/user_store.h"' "a tool includes the application"
check_refuses lists/principals.cpp '#include "users/user_store.h"' "lists (rank 3) includes users (rank 4)"
check_refuses users/users_page.cpp '#include "groups/group_store.h"' "one list's folder includes another's"
check_refuses users/users_page.cpp '#include <sqlite3.h>' "the application includes SQLite or ncurses"

echo "layers.bypasses: $passed passed, $failed failed"
[[ $failed == 0 ]]
