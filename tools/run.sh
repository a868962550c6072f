#!/usr/bin/env bash
# make run: seed the hive on first use, then start the editor (`make web`:
# with the options after the folder, --web for the browser).
set -euo pipefail
bin=${1:-build/bin}
shift $(($# > 0 ? 1 : 0))
cd "$(dirname "$0")/.."

# The same rule the registry follows to find its file.
data=${XDG_DATA_HOME:-}
[[ $data == /* ]] || data=$HOME/.local/share
hive=${KELVAD_REGISTRY:-$data/kelvad/registry.db}

root='HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad'

# No hive yet (missing, or empty), or one without the server's tree (other
# programs' keys only). Any other fault of the hive is the editor's to tell.
needs_seed() {
  [[ -s $hive ]] || return 0
  local out
  out=$("$bin/kelvad-reg" query "$root" 2>&1 >/dev/null) && return 1
  [[ $out == *": not found" ]]
}

if needs_seed; then
  "$bin/kelvad-reg" import resources/default.reg
  echo "Seeded the hive $hive from resources/default.reg."
fi

if [[ -x $bin/kelvad-config ]]; then
  exec "$bin/kelvad-config" "$@"
fi

# Until the editor is built, show what it would edit.
echo "The editor is not built yet; the configuration in $hive is:"
echo
exec "$bin/kelvad-reg" export "$root"
