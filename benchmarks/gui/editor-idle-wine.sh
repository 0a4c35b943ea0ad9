#!/usr/bin/env bash
# CPU an open, unchanging editor of the Windows build costs under Wine with no audio playing: the
# windowed host keeps the product editor open, with "Analyzer Mode" set through params.flush before it
# opens (0 Off, the default here; 1 Pre+Post, 2 Reverb+Post); the CPU time over 30 s of the host's
# processes plus the wineserver's (which carries every timer message), read from /proc from 5 s after
# the opening, as a share of one core. Runs its own Xvfb display (scripts/wine-xvfb's prefix).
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
# CPU ticks of the wineserver and of the host's processes: those whose command line names the editor
# and that run on this script's own display (other people's hosts may run beside it).
ticks() {
  local total p
  total=$(awk '{ print $14 + $15 }' "/proc/$server/stat")
  for p in $(pgrep -f "$(basename "$editor")" || true); do
    if tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY"; then
      total=$((total + $(awk '{ print $14 + $15 }' "/proc/$p/stat" 2>/dev/null || echo 0)))
    fi
  done
  echo "$total"
}
wineserver -w || true
wineserver -f -p & # one wineserver for the run, whose CPU time is counted
server=$!
sleep 1
# The editor stays open 40 s; the 30 s counted start 5 s after it opened, so that neither the start-up
# of the host and its Wine processes nor the closing is in the figure.
wine "$editor" --plugin "$plugin" --set "Analyzer Mode=$analyzer" --open-ms 40000 > /dev/null 2>&1 &
host=$!
sleep 6
before=$(ticks)
sleep 30
after=$(ticks)
wait "$host" || true
wine reg delete 'HKCU\Software\Drovanell' /v GraphicsAcceleration /f > /dev/null 2>&1 || true
wineserver -k || true
awk -v b="$before" -v e="$after" -v hz="$(getconf CLK_TCK)" -v a="$acceleration" -v m="$analyzer" \
  'BEGIN { t = (e - b) / hz; printf "Wine, GraphicsAcceleration %s, Analyzer Mode %s, no audio: %.3f s of CPU over 30 s open = %.2f %% of a core\n", a, m, t, t / 30 * 100 }'
