#!/usr/bin/env bash
# CPU an open, unchanging editor costs: the windowed host keeps the editor open for 1 s and for
# 31 s; the difference of the process's CPU time over 30 s, as a share of one core. Run under an X
# display (xvfb-run). Usage: editor-idle.sh VERRO_EDITOR [GRAPHICS_ACCELERATION]
set -euo pipefail
editor=$1
acceleration=${2:-1}
export XDG_CONFIG_HOME=${XDG_CONFIG_HOME:-$(mktemp -d)}
mkdir -p "$XDG_CONFIG_HOME/Drovanell"
printf 'dword GraphicsAcceleration=%s\n' "$acceleration" > "$XDG_CONFIG_HOME/Drovanell/settings.conf"
export VERRO_TEST_EDITOR_STILL=1
cpu() { /usr/bin/time -f "%U %S" "$editor" --open-ms "$1" 2>&1 > /dev/null | tail -1 | awk '{ print $1 + $2 }'; }
short=$(cpu 1000)
long=$(cpu 31000)
awk -v s="$short" -v l="$long" -v a="$acceleration" \
  'BEGIN { printf "GraphicsAcceleration %s: %.3f s of CPU over 30 s open = %.2f %% of a core\n", a, l - s, (l - s) / 30 * 100 }'
