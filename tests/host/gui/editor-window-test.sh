#!/usr/bin/env bash
# The editor of the built plug-in in our windowed host under Xvfb:
#  - screenshots of the test editor at scales 1, 1.5 and 2, drawn in software and through OpenGL,
#    the two paths compared;
#  - a driver that OpenGL refuses (an old version) falls back to software and draws the same;
#  - scripted input with xdotool (editor-input.sh, shared with the Windows editor's test): click the
#    button, drag the value bar, wheel, type into the field, paste from and copy to the CLIPBOARD
#    selection (with xclip), choose a menu item, type a name into the in-place text editor, answer a
#    message box;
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

# 3. Scripted input through the real window (software path, scale 1): see editor-input.sh.
acceleration 0
start_host() { "$editor" "$@"; }
source "$here/editor-input.sh"
editor_input native 1 "$out"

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
