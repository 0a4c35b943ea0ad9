#!/usr/bin/env bash
# The control gallery in a real window, driven with xdotool on the X display this runs on (ctest
# starts it under xvfb-run): a knob dragged up, wheeled a notch down and reset with Ctrl-click; an
# item picked from a select button's menu; a label edited in place, committed with Enter and
# cancelled with Escape. Natively, or the Windows program under Wine (whose windows are X windows on
# the same display). The program reports every change of the watched controls on its output.
# Usage: gallery-window-test.sh native|wine GALLERY_WINDOW OUTPUT_FOLDER
set -euo pipefail
runner=$1
program=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
mkdir -p "$out"
fail() { echo "FAILED: $*" >&2; [ -f "$out/log.txt" ] && cat "$out/log.txt" >&2; exit 1; }
if [ "$runner" = wine ]; then
  export WINEPREFIX="${VERRO_WINEPREFIX_DISPLAY:-$HOME/.cache/verro/wine-display}"
  export VERRO_WINEPREFIX="$WINEPREFIX" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/system.reg" ] || "$root/scripts/wine-prefix" >&2
  wineserver -w || true
  start() { wine "$program" "$@"; }
  path() { winepath -w "$1" 2>/dev/null; }
else
  start() { "$program" "$@"; }
  path() { echo "$1"; }
fi

# The last reported value of a watched control ("knob", "size", "label").
# (Windows programs end their lines with a carriage return.)
last() { tr -d '\r' < "$out/log.txt" | sed -n "s/^$1 //p" | tail -1; }
# Waits up to 5 s for a watched control to report a value that the test `$2` accepts.
expect() {
  local name=$1 check=$2 what=$3 value
  for _ in $(seq 50); do
    value=$(last "$name")
    if [ -n "$value" ] && eval "$check"; then return 0; fi
    sleep 0.1
  done
  fail "$what (the $name is '$(last "$name")')"
}

scales="1 2"
for scale in $scales; do
  : > "$out/log.txt"
  rm -f "$out/quit" "$out/gallery_$scale.png"
  drawing=""
  [ "$scale" = 1 ] && drawing=--software   # scale 1 draws in software, scale 2 through OpenGL
  start --scale "$scale" $drawing --open-ms 60000 --title "Gallery test $scale" --quit-file "$(path "$out/quit")" \
    --screenshot "$(path "$out/gallery_$scale.png")" > "$out/log.txt" &
  gallery=$!
  for _ in $(seq 100); do grep -q '^size' "$out/log.txt" && break; sleep 0.1; done
  read -r _ ox oy < <(tr -d '\r' < "$out/log.txt" | grep '^origin') || fail "the gallery did not open"
  # Moves the pointer to a logical point of the gallery, plus an optional offset in device pixels.
  at() { xdotool mousemove "$(awk -v o="$ox" -v s="$scale" -v v="$1" -v d="${3:-0}" 'BEGIN { print int(o + v * s + d) }')" \
                           "$(awk -v o="$oy" -v s="$scale" -v v="$2" -v d="${4:-0}" 'BEGIN { print int(o + v * s + d) }')"; }
  sleep 0.3

  # The first knob (47 x 47 at 8, 8; value 1000 of 0..4096, default 2048): drag up, one notch down, Ctrl-click.
  at 28 40; sleep 0.1
  xdotool mousedown 1
  for y in 37 33 29 25 21 17 13 9; do at 28 $y; sleep 0.03; done
  xdotool mouseup 1
  expect knob '[ "$value" -gt 1000 ]' "dragging the knob up did not raise it"
  sleep 0.3
  dragged=$(last knob)
  at 28 28; sleep 0.1
  xdotool click 5
  expect knob '[ "$value" -lt "$dragged" ]' "a wheel notch down did not lower the knob from $dragged"
  sleep 0.6
  xdotool keydown ctrl click 1 keyup ctrl
  expect knob '[ "$value" = 2048 ]' "Ctrl-click did not reset the knob to its default"

  # The "Size" select button (60 x 20 at 69, 118; item "M"): its menu opens below its left corner, "S"
  # on the first row, 20 device pixels across and 10 down (the Windows menu is the system's size, not
  # scaled with the gallery: at scale 2 it is narrower than the button).
  at 99 128; xdotool click 1; sleep 0.5
  at 69 138 20 10; sleep 0.1; xdotool click 1
  expect size '[ "$value" = 0 ]' "picking S from the menu did not choose the first item"

  # The framed label (at 40, 146): a double click edits it; Enter commits, Escape cancels.
  at 52 152; xdotool click --repeat 2 --delay 60 1; sleep 0.4
  xdotool key ctrl+a; xdotool type --delay 30 "Hall"; xdotool key Return
  expect label '[ "$value" = Hall ]' "typing Hall and Enter did not commit the label"
  at 52 152; xdotool click --repeat 2 --delay 60 1; sleep 0.4
  xdotool key ctrl+a; xdotool type --delay 30 "Plate"; xdotool key Escape
  sleep 0.5
  [ "$(last label)" = Hall ] || fail "Escape did not cancel the edit"
  at 200 224; sleep 0.2

  touch "$out/quit"
  wait $gallery || fail "the gallery did not close cleanly"
  [ -s "$out/gallery_$scale.png" ] || fail "no screenshot of the gallery"
  rm -f "$out/quit"
  echo "scale $scale: drag to $dragged, wheel, Ctrl-click reset, menu pick, label commit and cancel reached the gallery"
done
[ "$runner" = wine ] && { wineserver -w || true; }
echo "gallery window tests passed"
