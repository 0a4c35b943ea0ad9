#!/usr/bin/env bash
# Runs the fuzz targets for a bounded time each, from copies of their seed corpora: nothing is written
# into the repository, and the user and temporary folders the targets touch (the state chunk target
# creates a plug-in core, the archive target extracts files) are temporary too. Stops at the first
# finding with its log; the input that caused it is kept in <build dir>/fuzz-findings/<target>/.
#   fuzz/run-fuzzers.sh <build dir of the "asan" preset> [seconds per target]
# VERRO_FUZZ_TARGETS chooses the targets (default: all of them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?build dir}" && pwd)"
seconds="${2:-20}"

# Each target and its seed folders in the repository.
declare -A seeds=(
  [preset_loader_fuzzer]="fuzz/presets/corpus/preset_loader"
  [text_section_fuzzer]="fuzz/presets/corpus/text_section"
  [archive_fuzzer]="fuzz/presets/corpus/archive"
  [state_chunk_fuzzer]="fuzz/presets/corpus/state_chunk"
  [png_decoder_fuzzer]="fuzz/gui/corpus tests/gui/png"
)
all="preset_loader_fuzzer text_section_fuzzer archive_fuzzer state_chunk_fuzzer png_decoder_fuzzer"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
       XDG_DOCUMENTS_DIR="$work/home/Documents"
export TMPDIR="$work/tmp"
mkdir -p "$XDG_DOCUMENTS_DIR" "$TMPDIR"

# One target's run; a finding prints its log and keeps its inputs.
run_target() {
  local target=$1 binary dir corpora n seed
  binary="$(find "$build" -name "$target" -type f -perm -u+x -not -path '*/CMakeFiles/*' | head -n1)"
  [ -n "$binary" ] || { echo "missing $target in $build" >&2; return 1; }
  dir="$work/$target"
  # New inputs go to the first (empty) folder; the seeds are read from copies.
  mkdir -p "$dir/new" "$dir/artifacts"
  corpora=("$dir/new")
  n=0
  for seed in ${seeds[$target]}; do
    n=$((n + 1))
    cp -r "$root/$seed" "$dir/seeds$n"
    corpora+=("$dir/seeds$n")
  done
  if ! (cd "$dir" && "$binary" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 \
          -artifact_prefix="$dir/artifacts/" "${corpora[@]}" >"$dir/log" 2>&1); then
    echo "== $target (${seconds} s)"
    tail -n 60 "$dir/log"
    mkdir -p "$build/fuzz-findings/$target"
    cp "$dir"/artifacts/* "$build/fuzz-findings/$target/" 2>/dev/null || true
    echo "FINDING in $target: inputs kept in $build/fuzz-findings/$target" >&2
    return 1
  fi
  echo "== $target (${seconds} s) $(grep -E '^#[0-9]+[[:space:]]+DONE' "$dir/log" | tail -n 1 || true)"
}

# The targets run side by side, VERRO_JOBS at a time (default: one per core); each is
# single-threaded, so a run takes about seconds x targets / jobs.
jobs="${VERRO_JOBS:-$(nproc)}"
targets=(${VERRO_FUZZ_TARGETS:-$all})
for target in "${targets[@]}"; do
  [ -n "${seeds[$target]:-}" ] || { echo "unknown fuzz target $target" >&2; exit 1; }
done
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  { run_target "$target" || touch "$work/failed"; } &
done
wait
[ ! -e "$work/failed" ]
