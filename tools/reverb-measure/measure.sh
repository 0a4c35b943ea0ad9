#!/bin/sh
# Builds the plug-in and the measuring tool, then measures the reverb's sound (RT60 per octave band,
# echo density, correlation, a decay plot) and speed (CPU share; instructions per stereo frame from
# callgrind). Usage: tools/reverb-measure/measure.sh [build-dir]   (default build/native)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/native}
cmake --preset native -B "$build" >/dev/null
cmake --build "$build" -j1 --target Verro reverb-measure
plugin=$(find "$build" -name Verro.clap -not -path '*/CMakeFiles/*' | head -n 1)
tool="$build/tools/reverb-measure/reverb-measure"
# Measure the product as shipped: a scratch home, so no user's settings, saved default preset or
# preset folder of this machine can change the sound being measured.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share" \
  XDG_DOCUMENTS_DIR="$scratch/Documents"
export XDG_CONFIG_DIRS="$scratch/xdg"
echo "== Sound ($plugin)"
"$tool" --plugin "$plugin" --svg "$root/docs/decay-over-frequency.svg"
echo "== Speed"
"$tool" --plugin "$plugin" --speed --seconds 10 --repeat 5
if command -v valgrind >/dev/null 2>&1; then
  echo "== Instructions per stereo frame (callgrind, 2 s of audio, processing only)"
  for only in defaults worst; do
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*BypassProcessor::process*' \
      "$tool" --plugin "$plugin" --speed --seconds 2 --only "$only" >/dev/null 2>&1
    ir=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}')
    echo "$only: $((ir / 96000)) instructions per stereo frame"
    rm -f "$out"
  done
fi
