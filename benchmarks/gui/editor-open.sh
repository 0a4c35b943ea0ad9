#!/usr/bin/env bash
# Time from the host's gui create to the editor's first frame on screen, at scale 2: the first
# opening in a fresh process (just after the library loaded) and a second opening in the same
# process. Scratch home (factory presets, no stored interface size); the least of RUNS processes,
# wall time and CPU time (the whole process, all threads; the machine's load does not inflate it).
# Run under an X display: xvfb-run -a -s "-screen 0 2400x1800x24" benchmarks/gui/editor-open.sh ...
# Usage: editor-open.sh VERRO_EDITOR [GRAPHICS_ACCELERATION (0 software, 1 OpenGL)] [RUNS] [PLUGIN]
set -euo pipefail
editor=$1
acceleration=${2:-0}
runs=${3:-5}
plugin=()
if [[ $# -ge 4 ]]; then plugin=(--plugin "$4"); fi
source "$(dirname "${BASH_SOURCE[0]}")/scratch-home.sh"
scratch_home "$acceleration"
for ((i = 0; i < runs; ++i)); do
  "$editor" "${plugin[@]}" --scale 2 --time-open --open-ms 100 --cycles 2 2>/dev/null | grep 'first frame' || true
done | sed -E 's/^opening ([0-9]+):.* after ([0-9.]+) ms.*CPU ([0-9.]+) ms.*/\1 \2 \3/' | awk '
  { k = $1; n[k]++
    if (!(k in w) || $2 < w[k]) w[k] = $2
    if (!(k in c) || $3 < c[k]) c[k] = $3 }
  END { for (k = 1; k <= 2; ++k) if (k in w)
          printf "%s opening in a process: least of %d: %.1f ms wall, %.1f ms CPU\n",
                 k == 1 ? "first" : "second", n[k], w[k], c[k] }'
