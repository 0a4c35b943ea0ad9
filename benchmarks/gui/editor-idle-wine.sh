#!/usr/bin/env bash
# CPU an open, unchanging editor of the Windows build costs under Wine with no audio playing: the
# windowed host keeps the product editor open for 1 s and for 31 s, with "Analyzer Mode" set through
# params.flush before it opens (0 Off, the default here; 1 Pre+Post, 2 Reverb+Post); the difference
# over 30 s of the host process's CPU time plus the wineserver's (which carries every timer message),
# as a share of one core. Runs its own Xvfb display (scripts/wine-xvfb's prefix).
# Usage: editor-idle-wine.sh VERRO_EDITOR_EXE PLUGIN [GRAPHICS_ACCELERATION] [ANALYZER_MODE]
set -euo pipefail
if [ -z "${VERRO_IDLE_INNER:-}" ]; then
  export VERRO_IDLE_INNER=1
  exec xvfb-run -a -s "-screen 0 1920x1280x24 -noreset" bash "$0" "$@"
fi
editor=$1
plugin=$2
acceleration=${3:-1}
analyzer=${4:-0}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export WINEPREFIX="${VERRO_WINEPREFIX_DISPLAY:-$HOME/.cache/verro/wine-display}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || "$here/../../scripts/wine-prefix" >&2
wineserver -w || true
wine reg add 'HKCU\Software\Drovanell' /v GraphicsAcceleration /t REG_DWORD /d "$acceleration" /f > /dev/null 2>&1
export VERRO_TEST_EDITOR_STILL=1
times=$(mktemp)
ticks() { awk '{ print $14 + $15 }' "/proc/$server/stat"; }
cpu() {
  local before after own
  before=$(ticks)
  # Wine's own helper processes outlive the program: the time goes to a file, not through a pipe.
  /usr/bin/time -o "$times" -f "%U %S" wine "$editor" --plugin "$plugin" --set "Analyzer Mode=$analyzer" --open-ms "$1" > /dev/null 2>&1
  own=$(tail -1 "$times" | awk '{ print $1 + $2 }')
  after=$(ticks)
  awk -v o="$own" -v b="$before" -v a="$after" -v hz="$(getconf CLK_TCK)" 'BEGIN { print o + (a - b) / hz }'
}
wineserver -w || true
wineserver -f -p & # one wineserver for both runs, whose CPU time is counted
server=$!
sleep 1
short=$(cpu 1000)
long=$(cpu 31000)
wine reg delete 'HKCU\Software\Drovanell' /v GraphicsAcceleration /f > /dev/null 2>&1 || true
wineserver -k || true
awk -v s="$short" -v l="$long" -v a="$acceleration" -v m="$analyzer" \
  'BEGIN { printf "Wine, GraphicsAcceleration %s, Analyzer Mode %s, no audio: %.3f s of CPU over 30 s open = %.2f %% of a core\n", a, m, l - s, (l - s) / 30 * 100 }'
