#!/usr/bin/env bash
# A scripted session with the product editor of the built plug-in in our windowed host, on the X
# display this runs on (ctest starts it under xvfb-run), at "Medium" (850 x 600) and scale 1, while
# audio runs: xdotool uses the top and bottom bars, the preset menu, its Options submenu and the
# preset context menu; the host sends MIDI controllers, automates a parameter and resizes the editor
# through its command file (see tools/verro-editor/SessionControl.h). Checked: the parameter values,
# the host gestures, the preset files on disk, the clipboard, the sizes the editor answers with.
# Under Wine (the Windows host and plug-in; its windows are X windows on the same display) the
# system's menus, file dialogs and message boxes are driven with the keys and found by their titles:
# Save As..., Save with its confirmation, Copy and Paste through the clipboard, a failed load, Open
# Other Preset... and Change Preset Folder..., then the MIDI, help and size menus and full screen as
# natively.
# Usage: editor-session-test.sh native|wine VERRO_EDITOR OUTPUT_FOLDER [PLUGIN]
set -euo pipefail
runner=$1
editor=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
commands=$out/commands
log=$out/session.log
: > "$commands"
fail() { echo "FAILED: $*" >&2; echo "--- session log (last lines)" >&2; tail -20 "$log" >&2 || true; exit 1; }
command -v xdotool > /dev/null || { echo "xdotool missing: session skipped"; exit 0; }
if [ "$runner" = wine ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  export WINEPREFIX="${VERRO_WINEPREFIX_DISPLAY:-$HOME/.cache/verro/wine-display}"
  export VERRO_WINEPREFIX="$WINEPREFIX" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/system.reg" ] || "$here/../../../scripts/wine-prefix" >&2
  wineserver -w || true
  path() { winepath -w "$1" 2> /dev/null; }
  start() { wine "$editor" ${plugin:+--plugin "$plugin"} "$@"; }
  plugin=${4:-}
  # The user's folder in the prefix (its Documents and AppData), and the settings in its registry.
  user=$WINEPREFIX/drive_c/users/$(whoami)
  setting() {
    local v
    v=$(wine reg query 'HKCU\Software\Drovanell' /s 2> /dev/null | tr -d '\r' | sed -n "s/^ *$1  *REG_[A-Z_]*  *//p" | tail -1)
    case $v in 0x*) echo $((v)) ;; *) echo "$v" ;; esac
  }
else
  home=$out/home
  mkdir -p "$home/Documents" "$home/xdg"
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_DOCUMENTS_DIR=$home/Documents XDG_CONFIG_DIRS=$home/xdg
  presets=$home/Documents/Drovanell/Presets/Verro
  user=$home
  setting() { grep -rh "^[a-z]* $1=" "$XDG_CONFIG_HOME" 2> /dev/null | tail -1 | cut -d= -f2-; }
  path() { echo "$1"; }
  start() { "$editor" "$@"; }
fi
# The system's default handler is a stand-in that notes what it was asked to open: no browser starts
# (Wine's browser hands addresses and documents to xdg-open too).
mkdir -p "$out/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' "$out/opened" > "$out/bin/xdg-open"
chmod +x "$out/bin/xdg-open"
export PATH="$out/bin:$PATH"

start --audio --scale 1 --open-ms 240000 --title "Verro session" --commands "$(path "$commands")" \
  --log "$(path "$log")" > "$out/host.txt" 2>&1 &
host=$!
trap 'kill $host 2> /dev/null || true' EXIT
for _ in $(seq 300); do grep -q '^origin' "$log" 2> /dev/null && break; sleep 0.1; done
read -r _ ox oy < <(grep '^origin' "$log") || fail "the editor's window did not open"
sleep 1.5
# Moves the pointer to a point of the editor.
pointer() { xdotool mousemove $((ox + $1)) $((oy + $2)); }

send() { echo "$*" >> "$commands"; }
# Waits until the log has more than `$2` lines matching `$1`.
await() {
  for _ in $(seq 300); do
    [ "$(grep -c -- "$1" "$log" || true)" -gt "$2" ] && return 0
    sleep 0.05
  done
  fail "the host never logged '$1'"
}
# A parameter's value as the host reads it now.
value() {
  local n
  n=$(grep -c -- "^param $1 " "$log" || true)
  send dump
  await "^param $1 " "$n"
  grep -- "^param $1 " "$log" | tail -1 | awk '{ print $NF }'
}
shot() {
  [ "$runner" = wine ] && return 0 # the pictures come from the native run
  local n
  n=$(grep -c -- "^shot " "$log" || true)
  send "shot $(path "$out/$1.png")"
  await "^shot " "$n"
}
click() { pointer "$1" "$2"; xdotool click "${3:-1}"; sleep 0.3; }
# Drags from a point straight up by `$3` pixels in small steps.
drag_up() {
  pointer "$1" "$2"; xdotool mousedown 1
  for ((dy = 3; dy <= $3; dy += 3)); do
    pointer "$1" $(($2 - dy)); sleep 0.02
  done
  xdotool mouseup 1; sleep 0.4
}
gestures() { grep -c -- "^gesture $1 $2\$" "$log" || true; }
same() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 1e-4 && d > -1e-4) }'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b + 1e-4) }'; }
expect_same() { same "$2" "$3" || fail "$1: $2, expected $3"; }
# Waits up to about 5 s until the setting `$1` reads `$2` (a menu command takes effect a moment
# after its menu closes, and under Wine a registry query alone takes a while).
stored() {
  for _ in $(seq 15); do [ "$(setting "$1")" = "$2" ] && return 0; sleep 0.3; done
  return 1
}
# Reads the clipboard into `$1` once it holds a preset; the editor answers a menu command after the
# menu has closed, and under Wine the X selection follows the Windows clipboard a moment later.
read_preset_from_clipboard() {
  for _ in $(seq 50); do
    timeout 5 xclip -o -selection clipboard > "$1" 2> /dev/null && grep -q "Signature=QWvo" "$1" && return 0
    sleep 0.1
  done
  fail "the editor put no preset on the clipboard: $(head -c 200 "$1")"
}

# Where things are at "Medium", scale 1.
undo="136 15"; redo="161 15"; ab="220 15"; copy="255 15"; previous="367 15"; presetName="488 15"; next="609 15"
brightness="59 125"; distance="279 125"; mix="789 115"; midiLearn="40 587"
menuRow() { echo "420 $((37 + 20 * $1))"; } # rows of the preset menu's presets below the name
# The preset context menu: Favorite, a separator, Copy, Paste, a separator, Save, Save As...
contextFavorite="420 37"; contextCopy="420 66"; contextPaste="420 86"; contextSave="420 115"
# The preset menu's last items move down as presets are added: they are reached with the keys (Up from
# no highlight is the last item). The Options submenu: Enable MIDI Program Changes, Save As Default,
# Open Other Preset..., Change Preset Folder..., Restore Factory Presets, Refresh.
saveAs() { click $presetName; xdotool key Up Up Return; sleep 0.4; }
option() {
  click $presetName; xdotool key Up Right
  for ((k = 0; k < $1; ++k)); do xdotool key Down; done
  xdotool key Return; sleep 0.4
}

# A size stored by an earlier session (Windows keeps it in the registry) is put back to "Medium".
send resize 850 600
await '^adjusted 850 600 .* set' 0
sleep 0.5
initial=$(value Brightness)
expect_same "Brightness of the default setting" "$initial" 0.5

# 1. A drag is one host gesture and one undo step; undo and redo.
drag_up $brightness 45
dragged=$(value Brightness)
above "$dragged" "$initial" || fail "dragging Brightness up left it at $dragged"
[ "$(gestures begin Brightness)" = 1 ] && [ "$(gestures end Brightness)" = 1 ] \
  || fail "one drag gave $(gestures begin Brightness) gesture begin(s) and $(gestures end Brightness) end(s)"
click $undo
expect_same "Brightness after Undo" "$(value Brightness)" "$initial"
click $redo
expect_same "Brightness after Redo" "$(value Brightness)" "$dragged"
echo "drag, gesture, undo and redo: Brightness $initial -> $dragged -> $initial -> $dragged"

# 2. Next preset, then undo across the load, redo and Previous (both systems).
before=$(value Space)-$(value Character)-$(value Distance)-$(value Brightness)
click $next
sleep 0.3
loaded=$(value Space)-$(value Character)-$(value Distance)-$(value Brightness)
[ "$loaded" != "$before" ] || fail "Next preset changed no parameter ($loaded)"
click $undo
back=$(value Space)-$(value Character)-$(value Distance)-$(value Brightness)
[ "$back" = "$before" ] || fail "Undo after the preset load gave $back, not $before"
click $redo
[ "$(value Space)-$(value Character)-$(value Distance)-$(value Brightness)" = "$loaded" ] || fail "Redo did not load the preset again"
click $previous
[ "$(value Space)-$(value Character)-$(value Distance)" = "${before%-*}" ] && same "$(value Brightness)" "$initial" \
  || fail "Previous preset did not go back to the default setting"
echo "next preset ($loaded), undo across the load, redo, previous preset"

# 3. A/B and Copy: Copy puts the current state in both slots; after a change A/B brings the copy back.
click $copy
atCopy=$(value Brightness)
drag_up $brightness 30
changed=$(value Brightness)
above "$changed" "$atCopy" || fail "the second drag did not raise Brightness"
click $ab
expect_same "Brightness after A/B" "$(value Brightness)" "$atCopy"
# A second press on the same spot within the double-click time is a double click, not a second toggle.
sleep 0.6
click $ab
expect_same "Brightness after A/B again" "$(value Brightness)" "$changed"
echo "A/B and Copy: $atCopy <-> $changed"

if [ "$runner" = wine ]; then
# 4w. Under Windows the preset menus, the save dialog and the message boxes are the system's (X windows
# too): they are driven with the keys and found by their titles. The preset folder is the prefix's
# Documents (which may lead to the user's own): what the session makes there goes again at the end.
presets="$WINEPREFIX/drive_c/users/$(whoami)/Documents/Drovanell/Presets/Verro"
made=("$presets/Session Take.qwp" "$presets/Broken.qwp")
rm -f "${made[@]}"
# What the session leaves in the prefix goes again: its files, the preset folder it chose and the
# scaling it chose.
scaling=$(setting ScalingAdjustments)
tidy() {
  rm -f "${made[@]}"
  [ ! -s "$out/default-setting.qwp" ] || cp "$out/default-setting.qwp" "$presets/Default Setting.qwp"
  [ ! -f "$presets/Favorites.txt" ] || sed -i '/^Session Take.qwp/d' "$presets/Favorites.txt"
  wine reg delete 'HKCU\Software\Drovanell\Verro\1.0' /v PresetFolder /f > /dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Drovanell\Verro\1.0' /v ScalingAdjustments /t REG_SZ /d "$scaling" /f > /dev/null 2>&1 || true
}
trap 'kill $host 2> /dev/null || true; tidy' EXIT
# Waits until a window titled `$1` is shown (message boxes: "Confirmation", "Information"), or gone.
box() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" > /dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "no '$1' window"
}
# Runs a check until it holds, for up to 5 s (Wine answers a menu command a moment after the menu).
eventually() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.05; done
  return 1
}
favorite() { grep -q "^Session Take.qwp" "$presets/Favorites.txt" 2> /dev/null; }
unfavorite() { ! favorite; }
changed() { [ "$(md5sum < "$1")" != "$2" ]; }
gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" > /dev/null 2>&1 || return 0
    sleep 0.05
  done
  fail "the '$1' window stayed"
}
# The preset menu from the bottom: Options, Save As..., then the presets of the folder (last first).
# The context menu from the bottom: Save As..., Save, Paste, Copy, Favorite. A press on the spot of
# the last one waits out the double-click time first.
sleep 0.6
click $presetName; xdotool key Up Up Return                          # Save As...
box "Save As"
xdotool key ctrl+a; xdotool type --delay 20 "Session Take"; xdotool key Return
gone "Save As"; sleep 0.3
[ -s "$presets/Session Take.qwp" ] || fail "Save As did not write 'Session Take.qwp': $(ls "$presets")"
drag_up $distance 20
distanceSaved=$(value Distance)
saveStamp=$(md5sum < "$presets/Session Take.qwp")
click $presetName 3; xdotool key Up Up Return                        # Save
box Confirmation; xdotool key Return; gone Confirmation; sleep 0.3
[ "$(md5sum < "$presets/Session Take.qwp")" != "$saveStamp" ] || fail "Save did not overwrite the current preset"
echo "Save As wrote 'Session Take.qwp' through the system's dialog; Save overwrote it after the confirmation"

sleep 0.6
click $presetName 3; xdotool key Down Down Return                    # Copy
read_preset_from_clipboard "$out/clipboard.txt"
copied=$(value Distance)
drag_up $distance 25
above "$(value Distance)" "$copied" || fail "the drag before Paste did not raise Distance"
click $presetName 3; xdotool key Up Up Up Return                     # Paste
sleep 0.4
expect_same "Distance after Paste" "$(value Distance)" "$copied"
head -c 3000 /dev/urandom | base64 | xclip -i -selection clipboard -loops 3 &
sleep 0.3
drag_up $distance 25
pasted=$(value Distance)
click $presetName 3; xdotool key Up Up Up Return; sleep 0.4          # Paste is disabled now
xdotool key Escape; sleep 0.2
expect_same "Distance after Paste of garbage" "$(value Distance)" "$pasted"
echo "Copy put $(wc -c < "$out/clipboard.txt") bytes on the clipboard; Paste restored Distance $copied; garbage is not pasted"

# A preset file that cannot be read: Options, Refresh (its sixth item), then the preset "Broken"
# (fifth from the bottom: Options, Save As..., Session Take, Default Setting, Broken) shows an
# "Information" box and leaves the parameters as they were.
printf 'not a preset at all\n' > "$presets/Broken.qwp"
sleep 0.6
click $presetName; xdotool key Up Right Down Down Down Down Down Return; sleep 0.5
keep=$(value Distance)
sleep 0.6
click $presetName; xdotool key Up Up Up Up Up Return
box Information; xdotool key Return; gone Information; sleep 0.3
expect_same "Distance after a failed load" "$(value Distance)" "$keep"
echo "a preset file that cannot be read showed its message box and changed nothing"

# Open Other Preset... (the Options submenu's third item): the system's "Open" dialog starts in the
# preset folder, where the name typed loads "Session Take.qwp".
sleep 0.6
click $presetName; xdotool key Up Right Down Down Return
box Open
xdotool type --delay 20 "Session Take.qwp"; xdotool key Return
gone Open; sleep 0.4
expect_same "Distance after opening 'Session Take.qwp'" "$(value Distance)" "$distanceSaved"
# Favorite (the context menu's first item) lists the current preset in the folder's favorites file; a
# second Favorite takes it away.
sleep 0.6
click $presetName 3; xdotool key Down Return
eventually favorite || fail "Favorite did not list 'Session Take.qwp': $(cat "$presets/Favorites.txt" 2> /dev/null)"
sleep 0.6
click $presetName 3; xdotool key Down Return
eventually unfavorite || fail "a second Favorite did not take the mark away"
# Save As Default (Options, second item) writes "Default Setting.qwp"; Restore Factory Presets (fifth)
# asks in a "Confirmation" box and brings back a deleted factory preset and the factory default.
cp "$presets/Default Setting.qwp" "$out/default-setting.qwp"
defaultStamp=$(md5sum < "$presets/Default Setting.qwp")
sleep 0.6
click $presetName; xdotool key Up Right Down Return
eventually changed "$presets/Default Setting.qwp" "$defaultStamp" || fail "Save As Default did not write 'Default Setting.qwp'"
sleep 0.3
savedDefault=$(md5sum < "$presets/Default Setting.qwp")
rm "$presets/Basic.qwp"
sleep 0.6
click $presetName; xdotool key Up Right Down Down Down Down Return
box Confirmation; xdotool key Return; gone Confirmation
eventually [ -s "$presets/Basic.qwp" ] || fail "Restore Factory Presets did not bring 'Basic.qwp' back"
eventually changed "$presets/Default Setting.qwp" "$savedDefault" || fail "Restore Factory Presets left the saved default"
echo "Favorite listed 'Session Take.qwp' and took it away; Save As Default wrote 'Default Setting.qwp'; Restore Factory Presets brought back 'Basic.qwp' and the factory default"
# Change Preset Folder... (its fourth item): the system's folder dialog starts on the preset folder;
# Right opens it and goes to its first subfolder (Right on an open folder goes there at once, and a
# second Right only opens the subfolder), which OK makes the preset folder and stores.
sleep 0.6
click $presetName; xdotool key Up Right Down Down Down Return
box "Browse for Folder"
xdotool key Right Right Return
gone "Browse for Folder"; sleep 0.4
stored=$(setting PresetFolder)
case "$stored" in
  *\\Verro\\?*) ;;
  *) fail "Change Preset Folder... stored '$stored', not a folder inside the preset folder" ;;
esac
echo "Open Other Preset... loaded 'Session Take.qwp'; Change Preset Folder... stored $stored"
fi

if [ "$runner" = native ]; then
# 4. The preset menu: "Default Setting" (eighth row) loads the default setting again.
click $presetName; click $(menuRow 7)
expect_same "Brightness after choosing Default Setting" "$(value Brightness)" "$initial"
shot preset-loaded

# 5. Save As... from the preset menu: the name typed in the save dialog becomes a file.
drag_up $distance 30
distanceSaved=$(value Distance)
saveAs
shot save-as-dialog
xdotool key ctrl+a; for _ in 1 2 3 4 5 6; do xdotool key BackSpace; done
xdotool type --delay 20 "Session Take"; xdotool key Return; sleep 0.6
[ -s "$presets/Session Take.qwp" ] || fail "Save As did not write 'Session Take.qwp': $(ls "$presets")"

# 5b. Favorite (context menu) marks the current preset in the preset folder's favorites file, and a
# second choice takes the mark away; the cache file sits in the data folder.
click $presetName 3; sleep 0.2
shot context-menu
click $contextFavorite; sleep 0.3
grep -q "^Session Take.qwp" "$presets/Favorites.txt" 2> /dev/null || fail "Favorite did not list 'Session Take.qwp': $(cat "$presets/Favorites.txt" 2> /dev/null)"
[ -s "$(find "$HOME" -name PresetCache.dat | head -1)" ] || fail "no PresetCache.dat in the data folder"
click $presetName 3; click $contextFavorite; sleep 0.3
! grep -q "^Session Take.qwp" "$presets/Favorites.txt" || fail "a second Favorite did not take the mark away"
echo "Favorite listed 'Session Take.qwp' in Favorites.txt and took it away again"

# 6. Save (context menu) asks first; OK overwrites the current preset.
drag_up $distance 20
distanceSaved=$(value Distance)
saveStamp=$(md5sum < "$presets/Session Take.qwp")
click $presetName 3; click $contextSave; sleep 0.3
shot save-confirmation
xdotool key Return; sleep 0.5
[ "$(md5sum < "$presets/Session Take.qwp")" != "$saveStamp" ] || fail "Save did not overwrite the current preset"
echo "Save As wrote 'Session Take.qwp'; Save overwrote it after the confirmation"

# 7. Copy and Paste through the clipboard; a clipboard that holds no preset leaves Paste disabled.
if command -v xclip > /dev/null; then
  click $presetName 3; click $contextCopy
  read_preset_from_clipboard "$out/clipboard.txt"
  copied=$(value Distance)
  timeout 5 xclip -o -selection clipboard | xclip -i -selection clipboard -loops 3 & # the text held by another program
  sleep 0.3
  drag_up $distance 25
  above "$(value Distance)" "$copied" || fail "the drag before Paste did not raise Distance"
  click $presetName 3; click $contextPaste; sleep 0.4
  expect_same "Distance after Paste" "$(value Distance)" "$copied"
  head -c 3000 /dev/urandom | base64 | xclip -i -selection clipboard -loops 3 &
  sleep 0.3
  drag_up $distance 25
  pasted=$(value Distance)
  click $presetName 3; shot paste-disabled; click $contextPaste; sleep 0.3
  expect_same "Distance after Paste of garbage" "$(value Distance)" "$pasted"
  xdotool key Escape
  echo "Copy put $(wc -c < "$out/clipboard.txt") bytes on the clipboard; Paste restored Distance $copied; garbage is not pasted"
fi

# 8. Restore Factory Presets asks first; OK brings back a factory preset that was deleted.
rm "$presets/Basic.qwp"
option 4
shot restore-confirmation
xdotool key Return; sleep 1
[ -s "$presets/Basic.qwp" ] || fail "Restore Factory Presets did not bring 'Basic.qwp' back"
echo "Restore Factory Presets: 'Basic.qwp' is back"

# 9. A preset file that cannot be read: choosing it shows a message box, the parameters stay.
printf 'not a preset at all\n' > "$presets/Broken.qwp"
option 5   # Refresh
keep=$(value Distance)
click $presetName; click $(menuRow 7); sleep 0.4              # "Basic", "Broken", "Default Setting"
shot failed-load
xdotool key Return; sleep 0.3
expect_same "Distance after a failed load" "$(value Distance)" "$keep"

# 10. Open Other Preset... shows the open dialog on the preset folder; a double click on
# "Session Take.qwp" (folders first, then Basic, Broken, Default Setting, Session Take) loads it.
drag_up $distance 20
option 2
shot open-dialog
pointer 260 338; xdotool click --repeat 2 --delay 80 1; sleep 0.5
expect_same "Distance after opening 'Session Take.qwp'" "$(value Distance)" "$distanceSaved"
# Save As Default writes "Default Setting.qwp" in the preset folder.
defaultStamp=$(md5sum < "$presets/Default Setting.qwp")
option 1
[ "$(md5sum < "$presets/Default Setting.qwp")" != "$defaultStamp" ] || fail "Save As Default did not write 'Default Setting.qwp'"
echo "Open Other Preset... loaded 'Session Take.qwp'; Save As Default wrote 'Default Setting.qwp'"

fi

# 11. MIDI learn: MIDI Learn, click Mix, the host sends controller 20; then controller 20 moves Mix.
click $midiLearn; click $mix
send cc 20 64; sleep 0.5
shot midi-learn
click $midiLearn
send cc 20 0; sleep 0.4
expect_same "Mix after controller 20 at 0" "$(value Mix)" 0
send cc 20 127; sleep 0.4
expect_same "Mix after controller 20 at 127" "$(value Mix)" 100
echo "MIDI learn: controller 20 moves Mix from 0 to 100"

# 11b. The MIDI menu: Save writes the controller map, Clear All forgets Mix's controller, Revert reads
# the saved map back, and the Clear submenu's "CC 20: Mix" removes that one assignment. Its items from
# the bottom: Clear All (while something is assigned), Save, Revert, Clear.
midiMenu="105 587"
findMap() { find "$user" -name MidiControllerMap.qwm 2> /dev/null | head -1; }
map=$(findMap)
[ -z "$map" ] || rm -f "$map" # one left by an earlier session (a Wine prefix lives on)
click $midiMenu; sleep 0.2
shot midi-menu
xdotool key Up Up Return; sleep 0.3                                 # Save
for _ in $(seq 40); do map=$(findMap); [ -n "$map" ] && break; sleep 0.05; done
[ -n "$map" ] || fail "MIDI menu Save did not write the controller map"
[ "$runner" = wine ] && made+=("$map")
click $midiMenu; xdotool key Up Return; sleep 0.3                   # Clear All
send cc 20 0; sleep 0.4
expect_same "Mix after Clear All and controller 20 at 0" "$(value Mix)" 100
click $midiMenu; xdotool key Up Up Return; sleep 0.3                # Revert (no Clear All now)
send cc 20 0; sleep 0.4
expect_same "Mix after Revert and controller 20 at 0" "$(value Mix)" 0
# Enable MIDI (the first item) switches MIDI off: the learned controller moves nothing until it is on.
click $midiMenu; xdotool key Down Return; sleep 0.3                 # Enable MIDI: off
send cc 20 127; sleep 0.4
expect_same "Mix after Enable MIDI off and controller 20 at 127" "$(value Mix)" 0
click $midiMenu; xdotool key Down Return; sleep 0.3                 # and on again
send cc 20 127; sleep 0.4
expect_same "Mix after Enable MIDI on and controller 20 at 127" "$(value Mix)" 100
send cc 20 0; sleep 0.4
click $midiMenu; xdotool key Up Up Up Up Right; sleep 0.3           # Clear, opened
shot midi-clear-menu
xdotool key Return; sleep 0.3                                       # CC 20: Mix
send cc 20 127; sleep 0.4
expect_same "Mix after clearing CC 20: Mix and controller 20 at 127" "$(value Mix)" 0
echo "MIDI menu: Save wrote $(basename "$map"), Clear All and CC 20: Mix forget the controller, Revert brings it back, Enable MIDI off and on"

# 11c. The Help menu: Help Topics opens the manual through the system's handler (the stand-in notes
# it), Show Interactive Help Hints switches the setting off and on, the web items open the maker's
# pages, About shows the About box until a click.
help="721 15"
# Waits until the stand-in has noted more than `$1` openings (Wine starts its browser program first).
opened_more() {
  for _ in $(seq 200); do
    [ "$(cat "$out/opened" 2> /dev/null | wc -l)" -gt "$1" ] && return 0
    sleep 0.05
  done
  fail "$2 opened nothing"
}
click $help; sleep 0.2
shot help-menu
xdotool key Down Return                                             # Help Topics
opened_more 0 "Help Topics"
manual=$(tail -1 "$out/opened")
case "$manual" in
  *[/\\]index.html|http*://*/help/verro) ;;
  *) fail "Help Topics opened '$manual', not the manual" ;;
esac
click $help; xdotool key Down Down Return; sleep 0.4                # Show Interactive Help Hints: off
stored showInteractiveHelp 0 || fail "turning help hints off was not stored: '$(setting showInteractiveHelp)'"
click $help; xdotool key Down Down Return; sleep 0.4                # and on again
stored showInteractiveHelp 1 || fail "turning help hints on was not stored"
click $help; xdotool key Down Down Down Return                      # Drovanell Web Site
opened_more 1 "Drovanell Web Site"
[ "$(tail -1 "$out/opened")" = "https://www.drovanell.com/" ] || fail "Drovanell Web Site opened '$(tail -1 "$out/opened")'"
click $help; xdotool key Up Up Return                               # Drovanell Support
opened_more 2 "Drovanell Support"
[ "$(tail -1 "$out/opened")" = "https://www.drovanell.com/support/" ] || fail "Drovanell Support opened '$(tail -1 "$out/opened")'"
click $help; xdotool key Up Return; sleep 0.5                       # About
shot about-box
click 425 300; sleep 0.4
echo "Help menu: Help Topics opened $manual; hints off and on; the web site and support page; About"

# 11c'. Enable MIDI Program Changes (Options, first item) is stored, and switched off again.
option 0
stored EnableMIDIProgramChanges 1 || fail "Enable MIDI Program Changes was not stored: '$(setting EnableMIDIProgramChanges)'"
sleep 0.6
option 0
stored EnableMIDIProgramChanges 0 || fail "Enable MIDI Program Changes off was not stored"
echo "Enable MIDI Program Changes stored on and off"

# 11d. Full Screen: the editor covers the screen; Escape brings it back into the host's window.
# The sizes of the visible windows, one "W H" a line (there is no window manager to ask).
windows() {
  for w in $(xdotool search --onlyvisible --name '' 2> /dev/null); do
    xdotool getwindowgeometry --shell "$w" 2> /dev/null | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { print w, $2 }'
  done
}
screen=$(xdotool getdisplaygeometry)
shown() { windows | grep -cx "$1" || true; } # how many visible windows have the size "$1"
covering=$(shown "$screen") # windows of the screen's size that the session did not make
click 834 15; sleep 1.2
[ "$(shown "$screen")" -gt "$covering" ] || fail "Full Screen left no window covering the $screen screen: $(windows | tr '\n' ',')"
xdotool key Escape; sleep 1
[ "$(shown "$screen")" = "$covering" ] || fail "Escape left the editor covering the screen"
# (Wine keeps its child windows inside the host's X window, whose frame makes it larger.)
[ "$runner" = wine ] || [ "$(shown "850 600")" != 0 ] || fail "after Escape no 850 x 600 window is shown: $(windows | tr '\n' ',')"
echo "Full Screen covered the $screen screen; Escape brought back 850 x 600"

# 11e. The resize and scaling button: its menu from the bottom is Scaling, Extra Large, Large, Medium.
# Large asks the host for 1000 x 700; 150 % for 1500 x 1050; 100 % and Medium go back.
resize="838 587"
click $resize; sleep 0.2
shot size-menu
n=$(grep -c '^requested' "$log" || true)
xdotool key Up Up Up Return                                         # Large
await '^requested 1000 700' 0
resize="988 687"
click $resize; xdotool key Up Right; sleep 0.3
shot scaling-menu
xdotool key Down Down Return                                        # 150 %
await '^requested 1500 1050' 0
click $((988 * 3 / 2)) $((687 * 3 / 2)); xdotool key Up Right Return  # 100 %
await '^requested 1000 700' 1
click $resize; xdotool key Up Up Up Up Return                       # Medium
await '^requested 850 600' 0
echo "Size menu: Large 1000 x 700, 150 % 1500 x 1050, 100 %, Medium 850 x 600"

# 12. The user turns Distance while the host automates Stereo Width: both change, one gesture (Distance's).
widthGestures=$(gestures begin "Stereo Width")
distanceBefore=$(value Distance)
send ramp Stereo Width 0.1 0.9 800
drag_up $distance 45
sleep 0.6
expect_same "Stereo Width after the host's ramp" "$(value "Stereo Width")" 0.9
above "$(value Distance)" "$distanceBefore" || fail "Distance did not follow the drag during automation"
[ "$(gestures begin "Stereo Width")" = "$widthGestures" ] || fail "the editor sent a gesture for the automated Stereo Width"
shot automation
echo "Distance turned by the user while the host automated Stereo Width to 0.9: both took"

# 12b. The wheel over a knob turns it (under Wine through the Win32 window's wheel messages): notches
# up raise Distance, as many down bring it back (within a step's rounding).
wheelBefore=$(value Distance)
pointer $distance; xdotool click --repeat 3 --delay 60 4; sleep 0.4
wheelUp=$(value Distance)
above "$wheelUp" "$wheelBefore" || fail "the wheel over Distance did not raise it: $wheelUp"
xdotool click --repeat 3 --delay 60 5; sleep 0.4
wheelBack=$(value Distance)
awk -v a="$wheelBack" -v b="$wheelBefore" 'BEGIN { d = a - b; exit !(d < 0.01 && d > -0.01) }' \
  || fail "three notches up and three down left Distance at $wheelBack, not $wheelBefore"
echo "the wheel over Distance turned it from $wheelBefore to $wheelUp and back to $wheelBack"

if [ "$runner" = native ]; then
# 13. Change Preset Folder...: into "Tempo Synced" (a double click on its row), then Choose; the
# folder is stored in the "PresetFolder" setting and the preset menu shows that folder.
option 3
shot folder-dialog
pointer 260 266; xdotool click --repeat 2 --delay 80 1; sleep 0.4
click 629 465; sleep 0.5
grep -rq "PresetFolder.*Tempo Synced" "$XDG_CONFIG_HOME" || fail "the preset folder was not stored: $(grep -r PresetFolder "$XDG_CONFIG_HOME")"
click $presetName; sleep 0.2
shot preset-menu-tempo-synced
xdotool key Escape
echo "Change Preset Folder... stored $(grep -rh PresetFolder "$XDG_CONFIG_HOME" | head -1)"

fi

# 14. The host resizes to sizes between the allowed ones: the editor answers with the nearest allowed
# size ("Medium" 850 x 600, "Large" 1000 x 700, ...) and takes it; nonsense gets the smallest.
for request in "900 640 850 600" "0 0 850 600" "980 690 1000 700" "1000 700 1000 700" "850 600 850 600"; do
  set -- $request
  n=$(grep -c '^adjusted' "$log" || true)
  send resize "$1" "$2"
  await '^adjusted' "$n"
  answer=$(grep '^adjusted' "$log" | tail -1 | cut -d' ' -f2-)
  case "$answer" in
    "$3 $4 "*" set") ;;
    *) fail "a resize to $1 x $2 was answered with '$answer', not $3 x $4 taken" ;;
  esac
done
sleep 0.5
echo "host resizes: 900 x 640 -> 850 x 600, 0 x 0 -> 850 x 600, 980 x 690 -> 1000 x 700, and back"

send quit
wait $host || fail "the host did not close cleanly: $(cat "$out/host.txt")"
trap - EXIT
[ "$runner" = wine ] && tidy
echo "editor session passed"
