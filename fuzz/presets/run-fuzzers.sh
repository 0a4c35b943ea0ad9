#!/usr/bin/env bash
# Runs the fuzz targets of the presets room for a bounded time each, on copies of their seed corpora.
#   fuzz/presets/run-fuzzers.sh <build dir of a VERRO_BUILD_FUZZERS=ON clang build> [seconds per target]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?build dir}"
seconds="${2:-30}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for target in ${VERRO_FUZZ_TARGETS:-preset_loader_fuzzer text_section_fuzzer archive_fuzzer state_chunk_fuzzer}; do
  binary="$(find "$build" -name "$target" -type f -perm -u+x | head -n1)"
  [ -n "$binary" ] || { echo "missing $target" >&2; exit 1; }
  seeds="$here/corpus/${target%_fuzzer}"
  mkdir -p "$work/$target"
  cp -r "$seeds/." "$work/$target/" 2>/dev/null || true
  echo "== $target (${seconds}s)"
  "$binary" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 "$work/$target" >"$work/$target.log" 2>&1 \
    || { tail -n 40 "$work/$target.log"; exit 1; }
  grep -E '^#[0-9]+ *DONE' "$work/$target.log" || tail -n 2 "$work/$target.log"
done
