#!/usr/bin/env bash
# The editor of the built plug-in in our windowed host under Xvfb:
#  - screenshots of the test editor at scales 1, 1.5 and 2, drawn in software and through OpenGL,
#    the two paths compared;
#  - a driver that OpenGL refuses (an old version) falls back to software and draws the same;
#  - scripted input with xdotool: click the button, drag the value bar, wheel, type into the field,
#    paste from and copy to the CLIPBOARD selection (with xclip), choose a menu item, type a name
#    into the in-place text editor, answer a message box;
#  - open and close 20 times while audio runs, with the host's timers and without them;
#  - the product editor's display follows audio played through the plug-in in real time.
# Usage: editor-window-test.sh VERRO_EDITOR OUTPUT_FOLDER
set -euo pipefail
editor=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
compare="python3 $here/pngcompare.py"
mkdir -p "$out"
export VERRO_TEST_EDITOR=1 VERRO_TEST_EDITOR_STILL=1
maker="${XDG_CONFIG_HOME:?}/Drovanell"
mkdir -p "$maker"
acceleration() { printf 'dword GraphicsAcceleration=%s\n' "$1" > "$maker/settings.conf"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

# 1. Both drawing paths at three scales.
for scale in 1 1.5 2; do
  name=${scale/./}
  acceleration 0
  "$editor" --scale "$scale" --open-ms 3000 --screenshot "$out/software_$name.png" > "$out/software_$name.txt"
  acceleration 1
  "$editor" --scale "$scale" --open-ms 3000 --screenshot "$out/opengl_$name.png" > "$out/opengl_$name.txt"
  echo "scale $scale, software against OpenGL:"
  $compare diff "$out/software_$name.png" "$out/opengl_$name.png" 24 200 || fail "the paths differ at scale $scale"
done

# 2. A driver below OpenGL 1.3 is refused: the editor draws in software, the same picture.
acceleration 1
MESA_GL_VERSION_OVERRIDE=1.2 "$editor" --scale 1 --open-ms 500 --screenshot "$out/refused_1.png" > /dev/null
$compare diff "$out/software_1.png" "$out/refused_1.png" 0 0 || fail "the refused driver drew something else"

# 3. Scripted input through the real window (software path, scale 1; logical = device pixels).
if command -v xdotool > /dev/null; then
  acceleration 0
  "$editor" --scale 1 --open-ms 6000 --screenshot "$out/input.png" --title "Verro input test" > /dev/null &
  host=$!
  window=$(xdotool search --sync --name "Verro input test" | head -1)
  sleep 0.5
  xdotool mousemove --window "$window" 540 140 click 1                  # the button
  xdotool mousemove --window "$window" 60 140 mousedown 1 \
          mousemove --window "$window" 200 140 mousemove --window "$window" 360 140 mouseup 1   # drag to 80 %
  xdotool mousemove --window "$window" 300 140 click 5                  # one notch down: 75 %
  xdotool mousemove --window "$window" 300 220 click 1 type --delay 30 "hello"
  xdotool key BackSpace                                                  # four cells remain
  if command -v xclip > /dev/null; then
    printf 'xyz' | xclip -selection clipboard -loops 1 &
    sleep 0.3
    xdotool key ctrl+v                                                   # seven cells
    xdotool key ctrl+c                                                   # the editor owns the clipboard
    sleep 0.3
    copied=$(timeout 5 xclip -o -selection clipboard)
    [ "$copied" = "hellxyz" ] || fail "the editor's clipboard gave '$copied'"
    pasted=1
  fi
  # The toolkit's services: a menu item, a name typed in place, a message box answered with Enter.
  xdotool mousemove --window "$window" 700 140 click 1                  # opens the menu below the button
  sleep 0.2
  xdotool mousemove --window "$window" 700 214 click 1                  # its third row, "Plate & Spring"
  xdotool mousemove --window "$window" 700 220 click 1                  # the name box
  sleep 0.2
  xdotool type --delay 30 "Room" && xdotool key Return
  xdotool mousemove --window "$window" 700 42 click 1                   # the message box
  sleep 0.2
  xdotool key Return
  wait $host
  read -r r g b < <($compare pixel "$out/input.png" 800 125)
  [ "$b" -gt 100 ] || fail "no menu item was chosen ($r $g $b)"
  read -r r g b < <($compare pixel "$out/input.png" 800 205)
  [ "$b" -gt 100 ] || fail "the name was not committed ($r $g $b)"
  read -r r g b < <($compare pixel "$out/input.png" 800 28)
  [ "$b" -gt 100 ] || fail "the message box was not answered with OK ($r $g $b)"
  read -r r g b < <($compare pixel "$out/input.png" 540 140)
  [ "$r" -gt 200 ] && [ "$g" -gt 120 ] && [ "$b" -lt 100 ] || fail "the button did not toggle ($r $g $b)"
  read -r r g b < <($compare pixel "$out/input.png" 330 140)    # inside 75 %
  [ "$b" -gt 200 ] || fail "the value bar was not dragged to 75 % ($r $g $b)"
  read -r r g b < <($compare pixel "$out/input.png" 350 140)    # beyond 75 %
  [ "$b" -lt 100 ] || fail "the value bar went beyond 75 % ($r $g $b)"
  read -r r g b < <($compare pixel "$out/input.png" 113 230)    # fourth cell
  [ "$r" -gt 150 ] || fail "typing did not reach the field ($r $g $b)"
  read -r r g b < <($compare pixel "$out/input.png" 132 230)    # fifth cell: erased, or pasted
  if [ -n "${pasted:-}" ]; then
    [ "$r" -gt 150 ] || fail "the paste did not reach the field ($r $g $b)"
    read -r r g b < <($compare pixel "$out/input.png" 189 230) # eighth cell stays empty
    [ "$r" -lt 100 ] || fail "the paste typed too much ($r $g $b)"
  else
    [ "$r" -lt 100 ] || fail "backspace did not erase ($r $g $b)"
  fi
  echo "scripted input: button, drag, wheel, typing${pasted:+, paste and copy}, menu, name, message box reached the editor"
else
  echo "xdotool missing: scripted input skipped"
fi

# 4. Many openings while audio runs, with and without the host's timer and descriptor support.
unset VERRO_TEST_EDITOR_STILL
for acc in 0 1; do
  acceleration $acc
  "$editor" --cycles 20 --open-ms 60 --audio | tail -1
  "$editor" --cycles 5 --open-ms 100 --no-timer-support --no-fd-support | tail -1
done
# 5. The product editor (Medium, scale 1, "Reverb+Post") with pink noise played through the plug-in
#    on the host's audio thread: the output spectrum and the reverb curves fill the lower display;
#    with silence it stays dark. In both drawing paths.
unset VERRO_TEST_EDITOR
for acc in 0 1; do
  acceleration $acc
  "$editor" --scale 1 --signal pink --open-ms 3000 --screenshot "$out/live_pink_$acc.png" > /dev/null
  "$editor" --scale 1 --audio --open-ms 3000 --screenshot "$out/live_silence_$acc.png" > /dev/null
  read -r r g b < <($compare mean "$out/live_pink_$acc.png" 100 450 600 60)
  read -r sr sg sb < <($compare mean "$out/live_silence_$acc.png" 100 450 600 60)
  echo "display with pink noise: $r $g $b; with silence: $sr $sg $sb"
  [ "$g" -gt $((sg + 40)) ] || fail "the display did not follow the audio (drawing path $acc)"
done
echo "editor window tests passed"
