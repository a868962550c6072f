#!/usr/bin/env bash
# The layers of the source tree, checked on its #include lines:
#   includes.sh SOURCE_DIR            checks, prints each offending line
#   includes.sh SOURCE_DIR --graph    prints which folder includes which
#
# The build refuses most crossings by itself (each library sees only the
# folders it names; see cmake/KelvadLayers.cmake). What it cannot see is
# checked here: an include by a relative path ("../platform/registry/...",
# which any compiler finds beside the file), a system header such as
# <sqlite3.h> that every include path reaches, and the order of the
# application's folders, which this file states once.
set -euo pipefail
cd "$1"

# The application's folders by rank, from the bottom up. A folder includes
# its own files and those of lower ranks, never those of a higher one, and
# the four lists' folders know nothing of each other: what looks across
# lists goes through lists/roster.h.
ranks=(
    "pages"                    # 1: the globals, the page protocol, the registry error message
    "settings"                 # 2: the settings record, its loader and the four settings pages
    "lists"                    # 3: the one list store, page driver and editor helpers, the name
                               #    indexes and views, the roster of the lists and the principals
    "paths users groups mime"  # 4: each list's store, page and editor
    "review"                   # 5: the review of pending changes, its warnings, the history
    "shell"                    # 6: startup, the sheet and the load of the whole tree
)
read -ra application <<<"${ranks[*]}"
lists=" ${ranks[3]} "
product=(platform tools "${application[@]}")

status=0
say() { echo "$1"; status=1; }

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
# Every include line of the folders given: FILE:LINE:TEXT.
includes() { grep -rnE "${include}[<\"]" "$@" --include='*.cpp' --include='*.h' || true; }
# An include line of what includes() gives, up to what it names.
at='^[^:]+:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*'
# The path an include line names.
target() { sed -E "s/.*${include}[<\"]([^>\"]*)[>\"].*/\1/" <<<"$1"; }

declare -A rankof
for r in "${!ranks[@]}"; do
    for folder in ${ranks[$r]}; do rankof[$folder]=$((r + 1)); done
done

graph() {
    local hit file to from dest
    declare -A edges=()
    while IFS= read -r hit; do
        file=${hit%%:*}
        from=${file%%/*}
        to=$(target "${hit#*:*:}")
        dest=${to%%/*}
        [[ $to == */* && $dest != "$from" ]] || continue
        [[ $dest == platform && $to != platform/win32.h ]] && dest=$to
        edges["$from -> $dest"]=1
    done < <(includes "${application[@]}")
    printf '%s\n' "${!edges[@]}" | sort
}

if [[ ${2:-} == --graph ]]; then
    graph
    exit 0
fi

# No include by a relative path: the compiler finds "../x.h" beside the file
# whatever the library may see.
while IFS= read -r hit; do
    say "an include by a relative path: $hit"
done < <(includes "${product[@]}" | grep -E "${at}[<\"](\.\./|\./)" || true)

# The application: of the platform, win32.h alone; no SQLite, no ncurses.
while IFS= read -r hit; do
    say "the application sees more of the platform than win32.h: $hit"
done < <(includes "${application[@]}" | grep -E "${at}[<\"]platform/" | grep -vE '[<"]platform/win32\.h[>"]' || true)
while IFS= read -r hit; do
    say "the application includes SQLite or ncurses: $hit"
done < <(includes "${application[@]}" | grep -E "${at}<(sqlite3|ncurses|curses|ncursesw/)" || true)

# The platform and the tools: nothing of the application.
pattern="${at}[<\"]($(IFS='|'; echo "${application[*]}"))/"
while IFS= read -r hit; do
    say "the platform includes the application: $hit"
done < <(includes platform | grep -E "$pattern" || true)
while IFS= read -r hit; do
    say "a tool includes the application: $hit"
done < <(includes tools | grep -E "$pattern" || true)

# Within the platform, the windows and the registry know nothing of each
# other (the windows reach the registry through platform/seams); SQLite is
# the registry's alone and ncurses the terminal's.
while IFS= read -r hit; do
    say "the windows include the registry: $hit"
done < <(includes platform/ui platform/terminal | grep -E "${at}[<\"]platform/registry/" || true)
while IFS= read -r hit; do
    say "the registry includes the windows: $hit"
done < <(includes platform/registry | grep -E "${at}[<\"]platform/(ui|terminal)/" || true)
while IFS= read -r hit; do
    say "SQLite outside the registry: $hit"
done < <(includes platform tools | grep -E "${at}<sqlite3" | grep -vE '^platform/registry/' || true)
while IFS= read -r hit; do
    say "ncurses outside the terminal: $hit"
done < <(includes platform tools | grep -E "${at}<(ncurses|curses|ncursesw/)" | grep -vE '^platform/terminal/' || true)

# The application's folders: none includes a higher rank, nor another
# list's folder.
for folder in "${application[@]}"; do
    [[ -d $folder ]] || say "the table of ranks names $folder, which does not exist"
done
# Every other folder of C++ at the top is the application's, and has a rank.
for folder in */; do
    folder=${folder%/}
    case $folder in platform | tools | tests | bench | cmake | resources | build*) continue ;; esac
    [[ -n $(find "$folder" -name '*.cpp' -o -name '*.h' | head -n 1) ]] || continue
    [[ -n ${rankof[$folder]:-} ]] || say "the table of ranks does not place $folder/"
done
while IFS= read -r hit; do
    file=${hit%%:*}
    from=${file%%/*}
    to=$(target "${hit#*:*:}")
    dest=${to%%/*}
    [[ $to == */* && -n ${rankof[$dest]:-} && $dest != "$from" ]] || continue
    if (( rankof[$dest] > rankof[$from] )); then
        say "$from (rank ${rankof[$from]}) includes $dest (rank ${rankof[$dest]}): $hit"
    elif [[ $lists == *" $from "* && $lists == *" $dest "* ]]; then
        say "one list's folder includes another's: $hit"
    fi
done < <(includes "${application[@]}")

[[ $status == 0 ]] && echo "the layers hold"
exit $status
