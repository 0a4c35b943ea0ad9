#!/usr/bin/env bash
# CPU an open, unchanging editor costs with no audio playing: the windowed host keeps the product
# editor open for 1 s and for 31 s, with "Analyzer Mode" set through params.flush before it opens
# (0 Off, the default here; 1 Pre+Post, 2 Reverb+Post) and nothing changing; the difference of the process's CPU
# time over 30 s, as a share of one core. Scratch home (factory presets). Run under an X display
# (xvfb-run -a -s -noreset). Usage: editor-idle.sh VERRO_EDITOR [GRAPHICS_ACCELERATION (0 software, 1 OpenGL)] [ANALYZER_MODE] [PLUGIN]
set -euo pipefail
editor=$1
acceleration=${2:-1}
analyzer=${3:-0}
plugin=()
if [[ $# -ge 4 ]]; then plugin=(--plugin "$4"); fi
source "$(dirname "${BASH_SOURCE[0]}")/scratch-home.sh"
scratch_home "$acceleration"
cpu() { host_cpu "$editor" "${plugin[@]}" --set "Analyzer Mode=$analyzer" --open-ms "$1"; }
short=$(cpu 1000)
long=$(cpu 31000)
awk -v s="$short" -v l="$long" -v a="$acceleration" -v m="$analyzer" \
  'BEGIN { printf "GraphicsAcceleration %s, Analyzer Mode %s, no audio: %.3f s of CPU over 30 s open = %.2f %% of a core\n", a, m, l - s, (l - s) / 30 * 100 }'
