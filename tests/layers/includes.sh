#!/usr/bin/env bash
# The layers of the source tree, checked on its #include lines:
#   includes.sh SOURCE_DIR
# The application (the folders of the pages, the editors and the shell)
# sees the platform only through platform/win32.h, and never SQLite or
# ncurses; the platform never includes the application, and its windows and
# its registry never include each other. Inside the
# application every file has a rank (the table below), and includes only
# files of its own rank or lower. Each offending line is printed, and the
# check fails if there is one.
set -euo pipefail
cd "$1"

application="pages lists settings users groups paths mime shell"
status=0

say() { echo "$1"; status=1; }

# The application: of the platform, win32.h alone; no SQLite, no ncurses.
while IFS= read -r hit; do
    say "the application sees more of the platform than win32.h: $hit"
done < <(grep -rnE '^\s*#\s*include\s*[<"]platform/' $application --include='*.cpp' --include='*.h' |
         grep -vE '[<"]platform/win32\.h[>"]' || true)
while IFS= read -r hit; do
    say "the application includes SQLite or ncurses: $hit"
done < <(grep -rnE '^\s*#\s*include\s*[<"](sqlite3|ncurses|curses|ncursesw/)' $application \
         --include='*.cpp' --include='*.h' || true)

# The platform: nothing of the application.
pattern="^\\s*#\\s*include\\s*[<\"]($(tr ' ' '|' <<<"$application")|resources)/"
while IFS= read -r hit; do
    say "the platform includes the application: $hit"
done < <(grep -rnE "$pattern" platform --include='*.cpp' --include='*.h' || true)

# Within the platform, the windows and the registry know nothing of each
# other: the windows reach the registry through platform/seams.
while IFS= read -r hit; do
    say "the windows include the registry: $hit"
done < <(grep -rnE '^\s*#\s*include\s*[<"]platform/registry/' platform/ui platform/terminal \
         --include='*.cpp' --include='*.h' || true)
while IFS= read -r hit; do
    say "the registry includes the windows: $hit"
done < <(grep -rnE '^\s*#\s*include\s*[<"]platform/(ui|terminal)/' platform/registry \
         --include='*.cpp' --include='*.h' || true)

# The ranks of the application, from the bottom up. A file takes the rank of
# the first pattern it matches; the platform and resources/ lie below them all.
ranks=(
    # 1: what every page uses, the lists' name indexes and their views among it
    "pages/* shell/shell.h lists/list_page.* lists/principals_changed.* lists/name_index.* lists/name_view.*"
    # 2: the settings record, its loader and the settings pages
    "settings/* lists/list_key.* lists/list_store.* lists/unknown_data.*"
    # 3: the list stores, and the driver of the list pages on their driver
    "paths/dir_store.* users/user_store.* groups/group_store.* mime/mime_store.* lists/list_driver.*"
    # 4: the principals, which look across the users, groups and mappings
    "lists/principals.*"
    # 5: the list pages and their editors
    "paths/* users/* groups/* mime/*"
    # 6: startup, the sheet and the load of the whole tree
    "shell/winmain.cpp shell/property_sheet.cpp shell/load_tree.*"
)

# The rank of a file, or nothing for one the table does not place.
rank() {
    local r pattern patterns
    for r in "${!ranks[@]}"; do
        read -ra patterns <<<"${ranks[$r]}"  # split, not expanded against the tree
        for pattern in "${patterns[@]}"; do
            # shellcheck disable=SC2053  # the pattern is a glob on purpose
            if [[ $1 == $pattern ]]; then
                echo $((r + 1))
                return
            fi
        done
    done
}

declare -A rankof
while IFS= read -r file; do
    rankof[$file]=$(rank "$file")
    [[ -n ${rankof[$file]} ]] || say "the table of ranks does not place $file"
done < <(find $application -name '*.cpp' -o -name '*.h' | sort)

include="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]"
while IFS= read -r hit; do
    file=${hit%%:*}
    [[ -n ${rankof[$file]} ]] || continue  # reported above
    target=$(sed -E "s/${include}([^>\"]*)[>\"].*/\1/" <<<"${hit#*:*:}")
    [[ $target == platform/* || $target == resources/* ]] && continue
    to=$(rank "$target")
    if [[ -z $to ]]; then
        say "includes a file the table of ranks does not place: $hit"
    elif (( to > rankof[$file] )); then
        say "rank ${rankof[$file]} includes rank $to: $hit"
    fi
done < <(grep -rnE "${include}($(tr ' ' '|' <<<"$application"))/" $application \
         --include='*.cpp' --include='*.h' || true)

[[ $status == 0 ]] && echo "the layers hold"
exit $status
