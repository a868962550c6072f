#!/usr/bin/env bash
# The layers of the source tree, checked on its #include lines:
#   includes.sh SOURCE_DIR
# The application (the folders of the pages, the editors and the shell)
# sees the platform only through platform/win32.h, and never SQLite or
# ncurses; the platform never includes the application. Each offending line
# is printed, and the check fails if there is one.
set -euo pipefail
cd "$1"

application="settings users groups paths mime shell"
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

[[ $status == 0 ]] && echo "the layers hold"
exit $status
