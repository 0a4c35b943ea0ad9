#!/usr/bin/env bash
# CPU the open editor costs while audio plays (pink noise through the plug-in, 48 kHz stereo,
# 256-frame blocks on the host's audio thread), by analyzer mode: the windowed host keeps the
# editor open for 1 s and for 1 + SECONDS s; the difference of the process's CPU time, as a share
# of one core. The audio processing is in every figure; "Off" against a mode is the cost of the
# analysis and the display. Run under an X display (xvfb-run).
# Usage: editor-analyzer.sh VERRO_EDITOR [GRAPHICS_ACCELERATION (0 software, 1 OpenGL)] [SECONDS] [PLUGIN]
set -euo pipefail
editor=$1
acceleration=${2:-1}
seconds=${3:-20}
plugin=()
if [[ $# -ge 4 ]]; then plugin=(--plugin "$4"); fi
source "$(dirname "${BASH_SOURCE[0]}")/scratch-home.sh"
scratch_home "$acceleration"
cpu() {
  printf 'param Analyzer Mode %s\n' "$2" > "$scratch/commands"
  host_cpu "$editor" "${plugin[@]}" --signal pink --commands "$scratch/commands" --open-ms "$1"
}
for mode in 0 1 2; do
  name=$(echo "Off Pre+Post Reverb+Post" | cut -d' ' -f$((mode + 1)))
  short=$(cpu 1000 "$mode")
  long=$(cpu $((1000 + seconds * 1000)) "$mode")
  awk -v s="$short" -v l="$long" -v n="$name" -v a="$acceleration" -v t="$seconds" \
    'BEGIN { printf "GraphicsAcceleration %s, analyzer %s: %.2f %% of a core\n", a, n, (l - s) / t * 100 }'
done
