#!/usr/bin/env bash
# The Windows plug-in's editor in the Win32 windowed host under Wine, on the X display this runs on
# (ctest starts it under xvfb-run):
#  - screenshots of the test editor at scales 1, 1.5 and 2 drawn in software, each checked to show
#    the editor (not the host's grey), and one opening through OpenGL. Wine 8 does not bring an
#    OpenGL child window's frames to the X screen (the frames are drawn and swapped, the screen keeps
#    the host's background), so the OpenGL frames are compared with software ones inside the window
#    tests (gui_windows_tests) rather than here;
#  - "RetinaEnabled" 150 forces scale 1.5 whatever the host asks;
#  - scripted input with xdotool through the Win32 window (editor-input.sh, shared with the X11
#    editor's test): button, drag, wheel, typing into the field, paste from and copy to the X
#    CLIPBOARD selection through Wine's clipboard, a menu item, a name typed into the system's
#    edit control, the system's message box answered;
#  - the editor opened and closed 100 times in one process while audio runs, in both paths;
#  - the plug-in file imports only system DLLs.
# Usage: editor-window-wine-test.sh VERRO_EDITOR_EXE PLUGIN OUTPUT_FOLDER
set -euo pipefail
editor=$1
plugin=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
compare="python3 $here/pngcompare.py"
mkdir -p "$out"
export WINEPREFIX="${VERRO_WINEPREFIX_DISPLAY:-$HOME/.cache/verro/wine-display}"
export VERRO_WINEPREFIX="$WINEPREFIX" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || "$root/scripts/wine-prefix" >&2
wineserver -w || true
export VERRO_TEST_EDITOR=1 VERRO_TEST_EDITOR_STILL=1
fail() { echo "FAILED: $*" >&2; exit 1; }
maker() { wine reg add 'HKCU\Software\Drovanell' /v "$1" /t REG_DWORD /d "$2" /f > /dev/null 2>&1; }
unmaker() { wine reg delete 'HKCU\Software\Drovanell' /v "$1" /f > /dev/null 2>&1 || true; }
run() { wine "$editor" --plugin "$plugin" "$@"; }

# 0. Only system DLLs.
imports=$(x86_64-w64-mingw32-objdump -p "$plugin" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
echo "imports:" $imports
for dll in $imports; do
  case $dll in
    kernel32.dll|user32.dll|gdi32.dll|shell32.dll|comdlg32.dll|ole32.dll|advapi32.dll|version.dll|opengl32.dll|winmm.dll|msvcrt.dll|api-ms-win-*) ;;
    *) fail "the plug-in imports $dll" ;;
  esac
done

# 1. The software path at three scales: the editor's size, and its dark panels where the host
# window's grey would show through an editor that draws nothing.
unmaker RetinaEnabled
maker GraphicsAcceleration 0
for scale in 1 1.5 2; do
  name=$(printf '%s' "$scale" | tr -d .)
  shot="$out/windows_software_$name.png"
  run --scale "$scale" --open-ms 1200 --screenshot "$shot" > "$out/software_$name.txt"
  cat "$out/software_$name.txt"
  expected=$(python3 -c "import math; s=float('$scale'); print('%dx%d' % (math.floor(850*s+0.7), math.floor(600*s+0.7)))")
  grep -q "opening 1: $expected" "$out/software_$name.txt" || fail "scale $scale did not open at $expected"
  for point in "10 10" "400 300" "$(python3 -c "print(int(820*float('$scale')), int(580*float('$scale')))")"; do
    read -r r g b <<< "$($compare pixel "$shot" $point)"
    [ "$r" -lt 100 ] && [ "$g" -lt 100 ] && [ "$b" -lt 100 ] || fail "scale $scale shows $r $g $b at $point, not the editor"
  done
done
# The OpenGL path opens, draws on its render thread and closes.
maker GraphicsAcceleration 1
run --scale 1 --open-ms 800 > "$out/opengl_1.txt"
grep -q "opening 1: 850x600" "$out/opengl_1.txt" || fail "the OpenGL editor did not open: $(cat "$out/opengl_1.txt")"

# 2. "RetinaEnabled" 150: the editor is 1.5 times its logical size whatever the host asks.
maker GraphicsAcceleration 0
maker RetinaEnabled 150
run --scale 2 --open-ms 600 > "$out/retina.txt"
grep -q "opening 1: 1275x900" "$out/retina.txt" || fail "RetinaEnabled 150 did not give scale 1.5: $(cat "$out/retina.txt")"
unmaker RetinaEnabled

# 3. Scripted input through the real window (software path, scale 1.5: the points of the script are
# logical ones): see editor-input.sh.
start_host() { run "$@"; }
source "$here/editor-input.sh"
editor_input wine 1.5 "$out"

# 4. Open and close 100 times in one process while audio runs, in both paths.
unset VERRO_TEST_EDITOR_STILL
for acc in 0 1; do
  maker GraphicsAcceleration $acc
  run --cycles 100 --open-ms 30 --audio > "$out/cycles_$acc.txt"
  tail -2 "$out/cycles_$acc.txt"
  [ "$(grep -c '^opening' "$out/cycles_$acc.txt")" = 100 ] || fail "not 100 openings"
done
unmaker GraphicsAcceleration
wineserver -w || true
echo "Windows editor window tests passed"
