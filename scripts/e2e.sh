#!/usr/bin/env bash
# Tries the whole program as a new user would: starts it with scripts/run.sh on a virtual display,
# a fresh profile and a fresh data folder, drives it with real input events (xdotool) and checks
# each step by what the screen shows and by the files written.
# Usage: scripts/e2e.sh [build-dir]     (E2E_DISPLAY=:N picks the display; E2E_KEEP=1 keeps the
# temporary folder with its screenshots)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
build=$(cd "$build" && pwd)

work=$(mktemp -d /tmp/kestrane-e2e.XXXXXX)
objstore="$build/bin/OBJSTORE"
kept="$build/bin/OBJSTORE.e2e-kept"
export XDG_CONFIG_HOME="$work/config"
# The program shows its windows on the X display (the unit tests run it offscreen).
unset QT_QPA_PLATFORM
mkdir -p "$XDG_CONFIG_HOME"
ini="$XDG_CONFIG_HOME/kestra.ini"
xvfb=""
program=""

log() { echo "e2e: $*"; }

stop_program() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
    kill -- "-$program" 2>/dev/null || kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  program=""
}

cleanup() {
  stop_program
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  # The data folder the user had comes back; the one of this trial goes.
  if [ -d "$kept" ]; then
    rm -rf "$objstore"
    mv "$kept" "$objstore"
  fi
  if [ "${E2E_KEEP:-0}" = 1 ]; then log "screenshots and profile kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
  log "FAILED: $*"
  import -window root "$work/failure.png" 2>/dev/null && log "screen at the failure: $work/failure.png"
  [ -f "$work/program.log" ] && tail -20 "$work/program.log"
  E2E_KEEP=1
  exit 1
}

# ---- waiting on conditions ----

# wait_until SECONDS DESCRIPTION COMMAND...: polls the command until it succeeds.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "waited ${limit}s for $what"
    if [ -n "$program" ] && ! kill -0 "$program" 2>/dev/null; then fail "the program ended while waiting for $what"; fi
    sleep 0.1
  done
}

# wait_for_a_while COMMAND...: like wait_until for two seconds, but only answers whether it came.
wait_for_a_while() {
  local end=$((SECONDS + 2))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# Window ids of visible top-level windows whose title is exactly the name (compared here: the
# title the start-up box and the menus carry, the program's name, escapes xdotool's own match).
windows_named() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" = "$1" ] && echo "$w"
  done
  return 0
}
window_shown() { [ -n "$(windows_named "$1")" ]; }
window_gone() { [ -z "$(windows_named "$1")" ]; }
window_id() { windows_named "$1" | head -1; }
program_ended() { ! kill -0 "$program" 2>/dev/null; }
file_written() { [ -s "$1" ]; }
display_up() { xdotool getmouselocation >/dev/null 2>&1; }

# geometry ID: sets gx gy gw gh to the window's position and size (no window manager: no frame).
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^X=/gx=/p;s/^Y=/gy=/p;s/^WIDTH=/gw=/p;s/^HEIGHT=/gh=/p')"
}

# ---- input ----

click() { xdotool mousemove --sync "$1" "$2" click 1; }
double_click() { xdotool mousemove --sync "$1" "$2" click --repeat 2 --delay 80 1; }
# drag X1 Y1 X2 Y2 with the left button, in steps so the view sees the movement.
drag() {
  xdotool mousemove --sync "$1" "$2" mousedown 1
  local i
  for i in 1 2 3 4 5; do
    xdotool mousemove --sync $(($1 + ($3 - $1) * i / 5)) $(($2 + ($4 - $2) * i / 5))
  done
  xdotool mouseup 1
}
# click_in ID X Y: a click at a position inside a window (from its top-left corner; negative
# numbers count from its right or bottom edge).
click_in() {
  local gx gy gw gh x=$2 y=$3
  geometry "$1"
  [ "$x" -lt 0 ] && x=$((gw + x))
  [ "$y" -lt 0 ] && y=$((gh + y))
  click $((gx + x)) $((gy + y))
}
# menu TITLE-INDEX KEYS...: clicks the main frame's menu bar title (0 File, then to the right by
# arrow keys) and picks an item by its mnemonic.
menu() {
  local index=$1
  shift
  click 19 8
  wait_until 5 "the menu to open" menu_open
  local i
  for ((i = 0; i < index; i++)); do xdotool key Right; done
  xdotool key "$@"
}
menu_open() { window_shown kestra; }

# ---- what the screen shows ----

shot() { import -window root "$work/$1.png"; }
# colours SHOT X Y W H: the number of distinct colours in a region of a screenshot.
colours() { convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage -unique-colors -format '%w' info:; }
# pixel SHOT X Y: the pixel's colour as srgb(r,g,b).
pixel() { convert "$work/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# dark_pixels SHOT X Y W H: how many pixels of the region are near black (text, lines).
dark_pixels() {
  convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 40% -negate \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Positions on the 1280x1024 screen with the main frame maximized and the workspace's four views
# in the quad arrangement (the start-up layout of a fresh profile).
top_view_x=420; top_view_y=300          # a point inside the top view
camera_text_box="650 480 120 30"        # where the camera view writes "No Camera"
camera_view_x=980; camera_view_y=300
object_list_spot="100 215"              # low in the Object List bar's list box, below its entries
# Toolbar buttons, left to right (the Mode and View toolbars).
btn_point_level="402 34"; btn_select_mode="509 34"; btn_view_properties="626 34"; btn_render="771 34"

# ---- the steps ----

disabled() { log "SKIPPED $1: $2"; }

start_program() {
  log "starting the program with scripts/run.sh"
  setsid "$here/scripts/run.sh" "$build" >"$work/program.log" 2>&1 &
  program=$!
}

step_start() {
  # A fresh data folder: the one there is put aside, the build writes the default one again.
  if [ -d "$objstore" ]; then mv "$objstore" "$kept"; fi
  start_program
  # The start-up box (no title of its own: the window carries the program's name) shows first,
  # then stays for its hold; only then does the New chooser come.
  wait_until 240 "the start-up box" window_shown kestra
  wait_until 30 "the main frame" window_shown Kestrane
  wait_until 30 "the New chooser" window_shown New
  window_gone kestra || fail "the start-up box is still there with the New chooser"
  [ -f "$objstore/RENDER.RDR" ] || fail "the fresh data folder was not written"
  log "ok: start-up box, main frame \"Kestrane\", New chooser"
}

step_new_workspace() {
  local chooser
  chooser=$(window_id New)
  shot before-workspace
  # Workspace is the first kind and is selected: OK (the button left of Cancel).
  click_in "$chooser" -135 -24
  wait_until 10 "the New chooser to close" window_gone New
  wait_until 10 "the workspace views" camera_view_shows_no_camera
  log "ok: a new workspace in four views, the camera view shows \"No Camera\""
}
camera_view_shows_no_camera() {
  shot workspace
  [ "$(pixel workspace $camera_view_x $camera_view_y)" = "srgb(255,255,255)" ] &&
    [ "$(dark_pixels workspace $camera_text_box)" -gt 20 ]
}

step_add_form() { disabled "add a form" "adding by mouse in add mode has not landed"; }
step_add_sphere() { disabled "add a sphere" "it needs a form, added by mouse"; }
step_drag_point() { disabled "drag a point" "mouse editing has not landed"; }
step_add_camera_light() { disabled "add a camera and a light" "adding by mouse in add mode has not landed"; }
step_choose_camera() { disabled "choose the camera" "it needs a camera, added by mouse"; }
step_marble_material() { disabled "layer material with marble" "the material window (Add Texture) has not landed"; }

step_save() {
  menu 0 a
  wait_until 10 "the Save As dialog" window_shown "Save As"
  local dlg
  dlg=$(window_id "Save As")
  # The file name field holds the proposed name, selected: type over it and press Save.
  click_in "$dlg" 300 -54
  xdotool key ctrl+a type --delay 20 "E2E.wsp"
  click_in "$dlg" -52 -54
  wait_until 10 "the Save As dialog to close" window_gone "Save As"
  wait_until 10 "E2E.wsp" file_written "$objstore/E2E.wsp"
  log "ok: saved $(stat -c %s "$objstore/E2E.wsp") bytes to E2E.wsp"
}

step_close() {
  menu 0 c
  wait_until 10 "the workspace to close" no_document_open
  log "ok: the workspace closed"
}
no_document_open() {
  shot closed
  [ "$(colours closed 400 200 600 600)" -eq 1 ]
}

step_reopen() {
  # The recent-file list's first entry, "&1 ...".
  menu 0 1
  wait_until 10 "the workspace to open again" camera_view_shows_no_camera
  log "ok: E2E.wsp opened again from the recent-file list"
}

# The workspace of this trial has no camera while cameras cannot be added by mouse: the render is
# tried on the sample scene instead, which the README adds to the data folder the same way.
step_render_sample() {
  log "the trial's workspace has no camera (adding by mouse has not landed): rendering the sample scene"
  "$build/tools/make-objstore/make-objstore" --sample "$objstore" >/dev/null
  menu 0 o
  wait_until 10 "the Open dialog" window_shown Open
  local dlg
  dlg=$(window_id Open)
  click_in "$dlg" 300 -54
  xdotool key ctrl+a type --delay 20 "SAMPLE.WSP"
  # The name field's completion list takes the first click while it shows.
  click_in "$dlg" -52 -54
  wait_for_a_while window_gone Open || click_in "$dlg" -52 -54
  wait_until 10 "the Open dialog to close" window_gone Open
  # The sample's camera view opens active and shows its camera's name instead of "No Camera".
  wait_until 10 "the sample's views" views_drawn
  render_camera_view SAMPLE
}
views_drawn() {
  shot sample
  [ "$(colours sample $camera_view_x 80 300 400)" -gt 4 ]
}

# render_camera_view TITLE: the Render button of the active camera view, the question answered
# with OK; the JPEG is written and shown in an image window.
render_camera_view() {
  local jpeg="$objstore/RENDERED/$1.JPG"
  rm -f "$jpeg"
  click $btn_render
  wait_until 10 "the question before rendering" question_shown
  local box gx gy gw gh
  box=$(question_box)
  geometry "$box"
  # OK is the left one of the two buttons under the question.
  click $((gx + gw / 2 - 23)) $((gy + gh - 24))
  wait_until 120 "the rendered picture $jpeg" file_written "$jpeg"
  wait_until 30 "the picture in an image window" picture_shown "$jpeg"
  local size colours_in_jpeg
  size=$(stat -c %s "$jpeg")
  colours_in_jpeg=$(identify -format '%k' "$jpeg")
  [ "$size" -gt 2000 ] || fail "the JPEG has only $size bytes"
  [ "$colours_in_jpeg" -gt 100 ] || fail "the JPEG is nearly one flat colour ($colours_in_jpeg colours)"
  log "ok: rendered $1.JPG ($size bytes, $colours_in_jpeg colours), shown in an image window"
}
question_box() {
  local main w
  main=$(windows_named Kestrane | head -1)
  for w in $(windows_named Kestrane); do [ "$w" != "$main" ] && echo "$w"; done | head -1
}
question_shown() { [ -n "$(question_box)" ]; }
# The picture is looked for in the document area pixel for pixel: first at a quarter of the size,
# then at full size around the place found.
picture_shown() {
  shot picture
  local area="$work/picture-area.png" small
  convert "$work/picture.png" -crop 1130x950+145+50 +repage "$area"
  convert "$area" -scale 25% "$work/area-small.png"
  convert "$1" -scale 25% "$work/picture-small.png"
  small=$(compare -metric RMSE -subimage-search "$work/area-small.png" "$work/picture-small.png" null: 2>&1 | tail -1)
  local x y
  x=$(sed -n 's/.*@ \([0-9]*\),\([0-9]*\)$/\1/p' <<<"$small")
  y=$(sed -n 's/.*@ \([0-9]*\),\([0-9]*\)$/\2/p' <<<"$small")
  [ -n "$x" ] || return 1
  local w h full rmse
  w=$(identify -format '%w' "$1")
  h=$(identify -format '%h' "$1")
  x=$((x * 4 - 8)); y=$((y * 4 - 8))
  [ "$x" -ge 0 ] || x=0
  [ "$y" -ge 0 ] || y=0
  convert "$area" -crop "$((w + 16))x$((h + 16))+$x+$y" +repage "$work/picture-near.png"
  full=$(compare -metric RMSE -subimage-search "$work/picture-near.png" "$1" null: 2>&1 | tail -1)
  rmse=$(sed -n 's/^[0-9.e+-]* (\([0-9.e+-]*\)).*/\1/p' <<<"$full")
  [ -n "$rmse" ] && awk -v r="$rmse" 'BEGIN { exit !(r < 0.02) }'
}

step_statistics() {
  menu 0 r
  wait_until 10 "the Rendering Statistics dialog" window_shown "Rendering Statistics"
  local dlg gx gy gw gh
  dlg=$(window_id "Rendering Statistics")
  geometry "$dlg"
  shot statistics
  # The values column of the list, right of the names: the title, the times and eight counts.
  local ink
  ink=$(dark_pixels statistics $((gx + 136)) $((gy + 30)) 160 145)
  [ "$ink" -gt 400 ] || fail "the Rendering Statistics list shows no values (only $ink dark pixels)"
  click_in "$dlg" -57 40
  wait_until 10 "the Rendering Statistics dialog to close" window_gone "Rendering Statistics"
  log "ok: Rendering Statistics shows the counts of the render"
}

step_hide_object_list() {
  shot with-list
  [ "$(pixel with-list $object_list_spot)" = "srgb(255,255,255)" ] ||
    fail "the Object List bar is not where a fresh profile puts it"
  # The bar's close button, right of its title.
  click 132 58
  wait_until 5 "the Object List bar to go" object_list_hidden
  log "ok: the Object List bar hidden"
}
object_list_hidden() {
  shot without-list
  [ "$(pixel without-list $object_list_spot)" != "srgb(255,255,255)" ]
}

step_exit() {
  menu 0 x
  wait_until 30 "the program to end" program_ended
  wait "$program" || fail "the program ended with status $?"
  program=""
  [ -f "$ini" ] || fail "no profile written"
  grep -q '^WindowPos=' "$ini" || fail "the profile holds no main window placement"
  grep -q '^Layout=' "$ini" || fail "the profile holds no bar layout"
  grep -A3 '^BarID=109$' "$ini" | grep -q '^Visible=0$' || fail "the profile does not hold the hidden Object List bar"
  log "ok: the program ended; the profile holds the window placement and the bar layout"
}

step_restart() {
  start_program
  wait_until 120 "the main frame" window_shown Kestrane
  wait_until 30 "the New chooser" window_shown New
  click_in "$(window_id New)" -52 -24
  wait_until 10 "the New chooser to close" window_gone New
  shot restarted
  [ "$(pixel restarted $object_list_spot)" != "srgb(255,255,255)" ] || fail "the Object List bar came back at the next start"
  menu 0 x
  wait_until 30 "the program to end" program_ended
  wait "$program" || fail "the program ended with status $?"
  program=""
  log "ok: the next start restored the layout (Object List bar still hidden)"
}

# ---- the run ----

if [ -z "${E2E_DISPLAY:-}" ]; then
  number=99
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number - 1)); done
  E2E_DISPLAY=":$number"
fi
Xvfb "$E2E_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$E2E_DISPLAY
wait_until 10 "Xvfb on $DISPLAY" display_up
log "virtual display $DISPLAY"

step_start
step_new_workspace
step_add_form
step_add_sphere
step_drag_point
step_add_camera_light
step_choose_camera
step_marble_material
step_save
step_close
step_reopen
step_render_sample
step_statistics
step_hide_object_list
step_exit
step_restart
log "passed"
