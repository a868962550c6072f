#!/usr/bin/env bash
# The habits the tree keeps by itself:
#   lint.sh format SOURCE_DIR       every C++ file as clang-format (.clang-format) would leave it
#   lint.sh shellcheck SOURCE_DIR   every shell script free of shellcheck's findings
# Each prints what is off, and fails when anything is.
set -euo pipefail
what=$1
cd "$2"

# The tree's files ending in one of the patterns: those git knows of in a
# checkout, else every one below the top but the build folders.
files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- "$@"
    else
        local pattern args=()
        for pattern in "$@"; do args+=(-o -name "$pattern"); done
        find . -path './build*' -prune -o \( -false "${args[@]}" \) -type f -print | sed 's#^\./##'
    fi
}

case $what in
    format)
        mapfile -t sources < <(files '*.cpp' '*.h')
        # --dry-run says each place it would change, as a warning.
        clang-format --dry-run --Werror "${sources[@]}"
        echo "format: ${#sources[@]} files as clang-format leaves them"
        ;;
    shellcheck)
        mapfile -t scripts < <(files '*.sh'; echo .ci/run)
        shellcheck "${scripts[@]}"
        echo "shellcheck: ${#scripts[@]} scripts without findings"
        ;;
    *)
        echo "usage: lint.sh format|shellcheck SOURCE_DIR" >&2
        exit 2
        ;;
esac
