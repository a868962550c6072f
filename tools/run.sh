#!/usr/bin/env bash
# make run: seed the hive on first use, then start the editor.
set -euo pipefail
bin=${1:-build/bin}
cd "$(dirname "$0")/.."

# The same rule the registry follows to find its file.
data=${XDG_DATA_HOME:-}
[[ $data == /* ]] || data=$HOME/.local/share
hive=${KELVAD_REGISTRY:-$data/kelvad/registry.db}

if [[ ! -s $hive ]]; then  # missing, or empty: no hive yet
  "$bin/kelvad-reg" import resources/default.reg
  echo "Seeded the hive $hive from resources/default.reg."
fi

if [[ -x $bin/kelvad-config ]]; then
  exec "$bin/kelvad-config"
fi

# Until the editor is built, show what it would edit.
echo "The editor is not built yet; the configuration in $hive is:"
echo
exec "$bin/kelvad-reg" export 'HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad'
