#!/usr/bin/env bash
# The desktop window driven like a user on a virtual display: start in a fresh
# folder, click the water, open and close panels with keys and buttons, change
# the mate criterion, save to a slot and see it in the load column, take two
# pictures with F12, close the window as a window manager does; then check the debug file and the saved pools, start again and check
# that the pool goes on from where it was; then start with a recent pool that
# does not load (the pool panel must say so, also after a size change) and
# make the exit save fail (a message box, and a non-zero exit status); then,
# in a fresh folder and with a fixed clock reading, pause, step, change the
# speed and read the status line, and check that the pool the window saved is
# the one the headless runner makes from that reading in as many frames;
# then, in a fresh folder with no settings, the window opens at a share of the
# display, Ctrl+= and Ctrl+0 change the interface's scale and back, F11 asks
# for full screen, and a second start reads the settings the first one wrote.
# Screenshots stay in
# <build>/gui_shots for a person to look at.
# Usage: window_test.sh BUILD_FOLDER (exit 77: skipped, a tool is missing)
set -uo pipefail
build=$(cd "$1" && pwd)

for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
for program in tidemere tidemere-close-window tidemere-batch; do
  [ -x "$build/$program" ] || { echo "SKIP: $build/$program is not built"; exit 77; }
done
if [ -z "${TIDEMERE_ON_VIRTUAL_DISPLAY:-}" ]; then
  exec env TIDEMERE_ON_VIRTUAL_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi

work=$build/gui_work
shots=$build/gui_shots
rm -rf "$work" "$shots"
mkdir -p "$work" "$shots"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The drawing area is 500 x 520 (a settings file in each folder says so); the
# interface lays buttons out in fractions of it (x from the left, y from the
# bottom): click_at X_FRACTION Y_FRACTION.
WIDTH=500
HEIGHT=520
opening_settings() {
  printf 'window_x = 100\nwindow_y = 100\nwindow_width = %d\nwindow_height = %d\n' $WIDTH $HEIGHT >settings.txt
}
opening_settings
pid=""
wid=""
start_program() {  # [ARGUMENTS]
  "$build/tidemere" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Tidemere' | head -n 1)
  [ -n "$wid" ] || { fail "no window appeared"; cat "$work/stderr.txt"; exit 1; }
  xdotool windowfocus --sync "$wid"
  sleep 0.5
}
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.1; }
click_at() {
  click "$(awk -v f="$1" -v w=$WIDTH 'BEGIN { printf "%d", f * w }')" \
        "$(awk -v f="$2" -v h=$HEIGHT 'BEGIN { printf "%d", (1 - f) * h }')"
}
key() { xdotool key --window "$wid" "$@"; sleep 0.1; }
settle() { sleep 0.6; }  # a panel opens in 7 frames
shot() { import -window "$wid" "$shots/$1.png"; }
pixel() { convert "$shots/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# close_program [save-fails]: with save-fails, the exit save is expected to
# fail: its message box is photographed and closed, and the status is not 0.
close_program() {
  "$build/tidemere-close-window" "$wid" || fail "could not send the close message"
  if [ "${1:-}" = save-fails ]; then
    # The message box needs the X core fonts; without them the window system
    # refuses it and only stderr tells.
    local box="" tries=0
    while [ -z "$box" ] && kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
      box=$(xdotool search --name 'pool was not saved' 2>/dev/null | head -n 1)
      # This xdotool does not match a title stored as UTF-8, as the box's is.
      [ -n "$box" ] || box=$(xwininfo -root -tree 2>/dev/null | awk '/"Tidemere: the pool was not saved"/ { print $1; exit }')
      sleep 0.2
      tries=$((tries + 1))
    done
    if [ -n "$box" ]; then
      import -window "$box" "$shots/13-save-failed-box.png"
      "$build/tidemere-close-window" "$box" || fail "could not close the message box"
    else
      echo "note: no message box appeared (this display has no message system)"
    fi
  fi
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.2; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end when its window was closed"
    kill -KILL "$pid"
  fi
  wait "$pid"
  local status=$?
  if [ "${1:-}" = save-fails ]; then
    [ $status -ne 0 ] || fail "a failed exit save ended with status 0"
    grep -q "could not be saved" "$work/stderr.txt" || fail "stderr does not say the pool was not saved"
  else
    [ $status -eq 0 ] || fail "the program ended with status $status"
  fi
}
# A panel is grey; the water is not. Two points inside every big panel's
# rectangle and away from its buttons tell whether one is open.
grey_at() { # shot x y: exits 0 when the pixel is a mid grey
  pixel "$1" "$2" "$3" | awk -F'[(),]' '{ exit !($2 == $3 && $3 == $4 && $2 > 100 && $2 < 220) }'
}
panel_open() { grey_at "$1" 60 300 && grey_at "$1" 440 300; }
expect_panel() { panel_open "$1" || fail "$1: no panel is open ($(pixel "$1" 60 300))"; }
expect_no_panel() { ! grey_at "$1" 60 300 || fail "$1: a panel is still open"; }
field() { "$build/tidemere-batch" inspect "$1" | awk -F': *' -v k="$2" '$1 == k { print $2 }'; }

# --- First run: a fresh folder.
start_program
shot 01-start
click 250 200  # the water: hides the title
settle
shot 02-water-clicked
key p          # the pool file panel
settle
shot 03-file-panel-by-key
expect_panel 03-file-panel-by-key
key Escape
settle
shot 04-escape
expect_no_panel 04-escape
click_at 0.395 0.964  # the "Graph" tab
settle
shot 05-graph-panel
expect_panel 05-graph-panel
click_at 0.19 0.135   # its "Cancel"
settle
shot 05-graph-panel-cancelled
expect_no_panel 05-graph-panel-cancelled
key l          # the mate panel
settle
shot 06-mate-panel
expect_panel 06-mate-panel
click_at 0.071 0.384  # "Big"
click_at 0.88 0.145   # "OK"
settle
click_at 0.085 0.964  # the "Pool" tab
settle
shot 07-pool-panel
click_at 0.421 0.48   # save to slot 1
click_at 0.29 0.265   # "OK"
settle
shot 07-saved
expect_panel 07-saved  # the panel stays open, saying "Saved"
# The load column's first row said "empty" (greyed) before the save and shows
# the slot's pool after it; the second row stays empty.
load_row() { # shot row: the text right of the row's load box
  convert "$shots/$1.png" -crop "190x16+236+$((263 + 23 * ($2 - 1)))" +repage "$work/$1-row-$2.png"
}
rows_differ() { compare -metric AE "$work/$1-row-$3.png" "$work/$2-row-$3.png" null: 2>&1 | cut -d' ' -f1; }
for row in 1 2; do load_row 07-pool-panel $row; load_row 07-saved $row; done
[ "$(rows_differ 07-pool-panel 07-saved 1)" -gt 50 ] || fail "the load column's slot 1 did not change after the save"
[ "$(rows_differ 07-pool-panel 07-saved 2)" -eq 0 ] || fail "the load column's empty slot 2 changed after saving slot 1"
# "Saved" right of "OK": white letters where the panel was plain grey.
convert "$shots/07-saved.png" -crop 60x14+184+370 +repage -fill black +opaque white -format '%[fx:mean]' info: |
  awk '{ exit !($1 > 0.01) }' || fail "the pool panel does not say Saved"
key Escape
settle
key KP_Add KP_Add equal minus Left F1
settle
shot 08-help
key Next
settle
shot 09-help-page-2
expect_panel 09-help-page-2
# Inside the help panel only: the pool around it moves on.
for page in 08-help 09-help-page-2; do convert "$shots/$page.png" -crop 360x300+70+100 +repage "$work/$page-text.png"; done
changed=$(compare -metric AE "$work/08-help-text.png" "$work/09-help-page-2-text.png" null: 2>&1)
[ "${changed%% *}" -gt 1000 ] || fail "Page Down did not turn the info page ($changed pixels changed)"
# F12: the window as it is, info panel included, as a numbered picture; a
# second one takes the next number and leaves the first alone.
key F12
sleep 0.3
shot 09-picture-notice
[ "$(identify -format '%wx%h' tidemere_001.png 2>/dev/null)" = "${WIDTH}x${HEIGHT}" ] ||
  fail "F12 made no ${WIDTH}x${HEIGHT} tidemere_001.png"
cp tidemere_001.png "$shots/09-f12-picture.png" 2>/dev/null
panel_open 09-f12-picture || fail "the F12 picture does not show the open info panel"
first_picture=$(md5sum <tidemere_001.png)
key F12
sleep 0.3
[ -f tidemere_002.png ] || fail "a second F12 made no tidemere_002.png"
[ "$(md5sum <tidemere_001.png)" = "$first_picture" ] || fail "the second F12 changed tidemere_001.png"
# The notice stands on the status line, a dark grey strip where the water was.
pixel 09-picture-notice 1 495 | awk -F'[(),]' '{ exit !($2 == $3 && $3 == $4 && $2 < 60) }' ||
  fail "no notice on screen after F12 ($(pixel 09-picture-notice 1 495))"
key Escape
close_program

[ "$(head -n 3 debug.txt | tr '\n' '|')" = "DEBUG OUTPUT FILE:|------------------||" ] || fail "debug.txt header: $(head -n 3 debug.txt)"
grep -qx "Picture saved as 'tidemere_001.png'" debug.txt || fail "debug.txt does not name the F12 picture"
for code in 80 27 76 107 187 189 37 112 34 123; do
  grep -qx "$code key pressed" debug.txt || fail "debug.txt has no line for key $code"
done
[ -f recent_pool_version_4.tdm ] || fail "no recent_pool_version_4.tdm after closing"
[ -f pool_1.tdm ] || fail "slot 1 was not saved"
[ "$(field pool_1.tdm criterion)" = "3 (big)" ] || fail "criterion in slot 1: $(field pool_1.tdm criterion)"
time_saved=$(field recent_pool_version_4.tdm "simulation time")
swimbots_saved=$(field recent_pool_version_4.tdm "living swimbots")
[ "${time_saved:-0}" -gt 0 ] || fail "the pool saved at exit is at time ${time_saved:-none}"

# --- Second run: the pool goes on from where it was.
start_program
shot 10-restarted
close_program
grep -qx "Reading file, 'recent_pool_version_4.tdm' (version 4)" debug.txt || fail "the recent pool was not read at the restart"
grep -qx "Starting at time $time_saved with $swimbots_saved swimbots" debug.txt ||
  fail "restart did not restore time $time_saved and $swimbots_saved swimbots: $(grep '^Starting' debug.txt)"
[ "$(field recent_pool_version_4.tdm "simulation time")" -gt "$time_saved" ] || fail "time did not go on after the restart"

# --- Third run: the recent pool does not load, and the exit save fails.
printf 'not a pool' >recent_pool_version_4.tdm
start_program
settle
shot 11-refused-pool
expect_panel 11-refused-pool
xdotool windowsize --sync "$wid" 600 560 2>/dev/null || xdotool windowsize "$wid" 600 560
settle
shot 12-refused-pool-resized
expect_panel 12-refused-pool-resized
[ "$(cat recent_pool_version_4.tdm.refused 2>/dev/null)" = "not a pool" ] || fail "the refused pool was not set aside"
mkdir recent_pool_version_4.tdm  # nothing can be renamed over a folder
close_program save-fails

# --- Fourth run: time in the user's hands, with no mouse input at all.
mkdir "$work/replay" && cd "$work/replay" || exit 1
opening_settings
xdotool mousemove 1010 760  # the pointer stays outside the window
start_program --seed 4321
# The status line's text, right of its four controls, at the window's bottom.
status_strip() { convert "$shots/$1.png" -crop 412x16+88+504 +repage "$work/$1-status.png"; }
strip_changes() { compare -metric AE "$work/$1-status.png" "$work/$2-status.png" null: 2>&1 | cut -d' ' -f1; }
shot 14-running
sleep 0.5
shot 15-running-later
status_strip 14-running
status_strip 15-running-later
[ "$(strip_changes 14-running 15-running-later)" -gt 0 ] || fail "the frame number does not advance while running"
key space
settle
shot 16-paused
sleep 1
shot 17-still-paused
status_strip 16-paused
status_strip 17-still-paused
[ "$(strip_changes 16-paused 17-still-paused)" -eq 0 ] || fail "the status line changed while paused"
key period period period
settle
shot 18-stepped
status_strip 18-stepped
[ "$(strip_changes 17-still-paused 18-stepped)" -gt 0 ] || fail "'.' did not step a frame while paused"
key bracketright bracketright bracketright
shot 19-x8-paused
key space
sleep 1
shot 20-x8
key bracketright bracketright bracketright bracketright
sleep 2
shot 21-max
key bracketleft bracketleft
sleep 0.5
key space
settle
shot 22-paused-again
key t
settle
shot 23-status-hidden
close_program
grep -qx "Clock reading 4321 (tidemere --seed 4321 starts with it again)" debug.txt ||
  fail "debug.txt does not name the clock reading: $(grep -m1 '^Clock' debug.txt)"
for code in 32 190 219 221 84; do
  grep -qx "$code key pressed" debug.txt || fail "debug.txt has no line for key $code"
done
frames_run=$(field recent_pool_version_4.tdm "simulation time")
if [ "${frames_run:-0}" -gt 0 ]; then
  "$build/tidemere-batch" new --seed 4321 --frames "$frames_run" --out replay.tdm >/dev/null ||
    fail "the runner could not replay the window's run"
  cmp -s recent_pool_version_4.tdm replay.tdm ||
    fail "the window's pool after $frames_run frames at mixed speeds differs from the runner's from the same seed"
else
  fail "the window's run saved no frames"
fi
cd "$work" || exit 1

# --- Fifth run: no settings yet, on the 1024 x 768 display.
mkdir "$work/fit" && cd "$work/fit" || exit 1
setting() { awk -F' *= *' -v k="$1" '$1 == k { print $2 }' settings.txt; }
size_of_window() { xdotool getwindowgeometry "$wid" | awk '/Geometry/ { print $2 }'; }
start_program
size=$(size_of_window)
height=${size#*x}
# 70 % of the display's height at the opening proportions.
[ "$height" -ge 500 ] && [ "$height" -le 560 ] || fail "a first start opened at $size, not near 70 % of 768 pixels high"
key space      # paused: only the keys change the picture
settle
shot 24-fit-paused
key ctrl+equal
settle
shot 25-fit-scale-2
key ctrl+0
settle
shot 26-fit-scale-automatic
# The tabs along the top: larger text at scale 2, as before once the window chooses again.
for s in 24-fit-paused 25-fit-scale-2 26-fit-scale-automatic; do
  convert "$shots/$s.png" -crop 400x40+0+0 +repage "$work/$s-tabs.png"
done
tabs_changed() { compare -metric AE "$work/$1-tabs.png" "$work/$2-tabs.png" null: 2>&1 | cut -d' ' -f1; }
[ "$(tabs_changed 24-fit-paused 25-fit-scale-2)" -gt 100 ] || fail "Ctrl+= did not enlarge the tabs' text"
[ "$(tabs_changed 24-fit-paused 26-fit-scale-automatic)" -eq 0 ] || fail "Ctrl+0 did not give the window its scale back"
key ctrl+equal ctrl+equal   # scale 2 set by hand: one above the window's own at most
key bracketright bracketright  # x4
xdotool windowsize --sync "$wid" 700 600 2>/dev/null || xdotool windowsize "$wid" 700 600
settle
shot 27-fit-700x600
close_program
[ "$(setting interface_scale)" = 2 ] || fail "settings.txt: interface_scale is $(setting interface_scale), not 2"
[ "$(setting speed_level)" = 2 ] || fail "settings.txt: speed_level is $(setting speed_level), not 2"
[ "$(setting window_width)x$(setting window_height)" = 700x600 ] ||
  fail "settings.txt: the window was $(setting window_width)x$(setting window_height), not 700x600"
[ "$(setting full_screen)" = false ] || fail "settings.txt: full_screen is $(setting full_screen)"
for code in 187 48; do
  grep -qx "$code key pressed with Ctrl" debug.txt || fail "debug.txt has no line for Ctrl with key $code"
done

# --- Sixth run: the settings are read back; F11 asks for full screen.
start_program
size=$(size_of_window)
[ "$size" = 700x600 ] || fail "the second start opened at $size, not at the remembered 700x600"
shot 28-fit-restarted
key F11
settle
shot 29-fit-full-screen
close_program
# A bare virtual display has no window manager to make the window fill the
# screen; what the program asked for is what it remembers.
[ "$(setting full_screen)" = true ] || fail "settings.txt: full_screen is $(setting full_screen) after F11"
[ "$(setting window_width)x$(setting window_height)" = 700x600 ] ||
  fail "settings.txt: the windowed size became $(setting window_width)x$(setting window_height)"
[ "$(setting interface_scale)" = 2 ] && [ "$(setting speed_level)" = 2 ] ||
  fail "the second run did not keep the scale and speed it read: $(cat settings.txt)"
grep -qx "122 key pressed" debug.txt || fail "debug.txt has no line for F11"
# A damaged settings file is named and the window still opens.
printf 'window_width = \x01\x02\n' >settings.txt
start_program
close_program
grep -q "settings.txt" "$work/stderr.txt" || fail "a damaged settings file was not named on stderr"
cd "$work" || exit 1

if [ $failures -gt 0 ]; then
  echo "stderr of the program:"; cat "$work/stderr.txt"
  echo "$failures failure(s)"
  exit 1
fi
echo "window test passed; screenshots in $shots"
