# Scripted input through the real window of the test editor (VERRO_TEST_EDITOR=1, software path), one
# script for the X11 editor and for the Windows editor under Wine; sourced by editor-window-test.sh and
# editor-window-wine-test.sh. xdotool clicks the button, drags the value bar, turns the wheel, types
# into the field, pastes the CLIPBOARD selection into it (xclip) and copies it back out, chooses a menu
# item, types a name into the in-place text editor (and pastes into it and copies it back out) and
# answers the message box; the screenshot taken as the host closes must show each of them.
#
#   editor_input PLATFORM SCALE OUTPUT_FOLDER
#
# PLATFORM is "native" or "wine"; the caller defines `fail`, `compare` (pngcompare.py) and
# `start_host ARGS...`, which runs the windowed host with its own arguments followed by ARGS. The
# editor is found through the host's log ("origin X Y" once open), so that the same points are used
# whether the window is an X11 window of ours or a Win32 window under Wine.
#
# Where the systems differ: under Windows the menu, the name box and the message box are the
# system's own (a Win32 popup menu, an EDIT control, a message box titled "Confirmation"); they are
# driven with the keys, which both systems' menus take alike (Down from no highlight is the first
# item), and the message box is found by its title. Wine carries the X selection to the Windows
# clipboard and back a moment later, so the copied text is waited for.
editor_input() {
  local platform=$1 scale=$2 dir=$3
  local commands=$dir/input-commands log=$dir/input.log shot=$dir/input.png
  : > "$commands"
  : > "$log"
  rm -f "$shot"
  if ! command -v xdotool > /dev/null; then
    echo "xdotool missing: scripted input skipped"
    return 0
  fi
  local in_commands=$commands in_log=$log in_shot=$shot
  if [ "$platform" = wine ]; then
    in_commands=$(winepath -w "$commands" 2> /dev/null)
    in_log=$(winepath -w "$log" 2> /dev/null)
    in_shot=$(winepath -w "$shot" 2> /dev/null)
  fi
  start_host --scale "$scale" --open-ms 120000 --screenshot "$in_shot" --title "Verro input test" \
    --commands "$in_commands" --log "$in_log" > "$dir/input-host.txt" 2>&1 &
  local host=$! clip=
  # Logical points of the editor on the screen, and the picture's device pixels of logical points.
  local ox oy
  for _ in $(seq 600); do grep -q '^origin' "$log" 2> /dev/null && break; sleep 0.1; done
  read -r _ ox oy < <(grep '^origin' "$log") || { kill $host 2> /dev/null; fail "the input test's editor did not open"; }
  sleep 1
  at() { xdotool mousemove $(awk -v x="$1" -v y="$2" -v s="$scale" -v ox="$ox" -v oy="$oy" \
    'BEGIN { printf "%d %d", ox + x * s + 0.5, oy + y * s + 0.5 }'); }
  pixel() { $compare pixel "$shot" $(awk -v x="$1" -v y="$2" -v s="$scale" 'BEGIN { printf "%d %d", x * s, y * s }'); }
  # Waits until a window titled `$1` is shown, or gone ("!").
  await_window() {
    for _ in $(seq 100); do
      if [ "$2" = shown ]; then
        xdotool search --onlyvisible --name "^$1\$" > /dev/null 2>&1 && return 0
      else
        xdotool search --onlyvisible --name "^$1\$" > /dev/null 2>&1 || return 0
      fi
      sleep 0.05
    done
    fail "the '$1' window was never $2"
  }

  at 540 140; xdotool click 1                                          # the button
  at 60 140; xdotool mousedown 1
  at 200 140; at 360 140; xdotool mouseup 1                            # drag to 80 %
  at 300 140; xdotool click 5                                          # one notch down: 75 %
  at 300 220; xdotool click 1; xdotool type --delay 30 "hello"
  xdotool key BackSpace                                                # four cells remain
  # The clipboard: xclip serves the selection until the editor's Ctrl+C takes it over (Wine asks for
  # its targets first, then the text, and carries the editor's text back to X a moment later).
  local pasted= clipboard=
  command -v xclip > /dev/null && clipboard=1
  serve() { printf '%s' "$1" | xclip -selection clipboard & clip=$!; sleep 0.3; }
  copied() {
    local text=
    for _ in $(seq 50); do
      text=$(timeout 5 xclip -o -selection clipboard 2> /dev/null || true)
      [ "$text" = "$1" ] && break
      sleep 0.1
    done
    kill $clip 2> /dev/null || true
    [ "$text" = "$1" ] || { kill $host 2> /dev/null; fail "$2 put '$text' on the clipboard, not '$1'"; }
  }
  if [ -n "$clipboard" ]; then
    serve xyz
    xdotool key ctrl+v                                                 # seven cells
    sleep 0.3
    xdotool key ctrl+c                                                 # the editor owns the clipboard
    copied hellxyz "the field"
    pasted=1
  fi
  # The toolkit's services: a menu item, a name typed in place, a message box answered with Enter.
  at 700 140; xdotool click 1                                          # opens the menu below the button
  sleep 0.4
  xdotool key Down Down Down Return                                    # its third item, "Plate & Spring"
  sleep 0.4
  at 700 220; xdotool click 1                                          # the name box
  sleep 0.4
  if [ -n "$clipboard" ]; then
    # Typed and pasted into the system's text editor, then all of it copied back out.
    xdotool type --delay 30 "Ro"
    serve om
    xdotool key ctrl+v; sleep 0.2; xdotool key ctrl+a ctrl+c
    copied Room "the name box"
  else
    xdotool type --delay 30 "Room"
  fi
  xdotool key Return
  sleep 0.3
  at 700 42; xdotool click 1                                           # the message box
  if [ "$platform" = wine ]; then
    await_window Confirmation shown
    xdotool key Return
    await_window Confirmation gone
  else
    sleep 0.2
    xdotool key Return
  fi
  sleep 0.3
  echo quit >> "$commands"
  wait $host || fail "the input test's host failed: $(cat "$dir/input-host.txt")"
  local r g b
  read -r r g b < <(pixel 800 125)
  [ "$b" -gt 100 ] || fail "no menu item was chosen ($r $g $b)"
  read -r r g b < <(pixel 800 205)
  [ "$b" -gt 100 ] || fail "the name was not committed ($r $g $b)"
  read -r r g b < <(pixel 800 28)
  [ "$b" -gt 100 ] || fail "the message box was not answered with OK ($r $g $b)"
  read -r r g b < <(pixel 540 140)
  [ "$r" -gt 200 ] && [ "$g" -gt 120 ] && [ "$b" -lt 100 ] || fail "the button did not toggle ($r $g $b)"
  read -r r g b < <(pixel 330 140)                                     # inside 75 %
  [ "$b" -gt 200 ] || fail "the value bar was not dragged to 75 % ($r $g $b)"
  read -r r g b < <(pixel 350 140)                                     # beyond 75 %
  [ "$b" -lt 100 ] || fail "the value bar went beyond 75 % ($r $g $b)"
  read -r r g b < <(pixel 113 230)                                     # fourth cell
  [ "$r" -gt 150 ] || fail "typing did not reach the field ($r $g $b)"
  read -r r g b < <(pixel 132 230)                                     # fifth cell: erased, or pasted
  if [ -n "$pasted" ]; then
    [ "$r" -gt 150 ] || fail "the paste did not reach the field ($r $g $b)"
    read -r r g b < <(pixel 189 230)                                   # eighth cell stays empty
    [ "$r" -lt 100 ] || fail "the paste typed too much ($r $g $b)"
  else
    [ "$r" -lt 100 ] || fail "backspace did not erase ($r $g $b)"
  fi
  echo "scripted input ($platform, scale $scale): button, drag, wheel, typing${pasted:+, paste and copy}, menu, name, message box reached the editor"
}
