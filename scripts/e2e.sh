#!/usr/bin/env bash
# Tries the whole program as a new user would: starts it with scripts/run.sh on a virtual display,
# a fresh profile and a fresh data folder, drives it with real input events (xdotool) and checks
# each step by what the screen shows and by the files written.
# Usage: scripts/e2e.sh [build-dir]     (E2E_DISPLAY=:N picks the display; E2E_KEEP=1 keeps the
# temporary folder with its screenshots)
set -Eeuo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
build=$(cd "$build" && pwd)

objstore="$build/bin/OBJSTORE"
kept="$build/bin/OBJSTORE.e2e-kept"
if [ -e "$kept" ]; then
  echo "e2e: $kept is there: another trial is running on this build, or one was cut short (then move it back to OBJSTORE)" >&2
  exit 1
fi
work=$(mktemp -d /tmp/kestrane-e2e.XXXXXX)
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
trap 'fail "a command failed at line $LINENO"' ERR

fail() {
  log "FAILED: $*"
  import -window root "$work/failure.png" 2>/dev/null && log "screen at the failure: $work/failure.png"
  [ -f "$work/program.log" ] && tail -20 "$work/program.log"
  # The trial's data folder goes with the screenshots.
  [ -d "$kept" ] && cp -r "$objstore" "$work/OBJSTORE" 2>/dev/null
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
# The first of them (head would end the list early and fail it under pipefail).
window_id() { local ids; ids=$(windows_named "$1"); echo "${ids%%$'\n'*}"; }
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

# A step that cannot run yet calls this with its reason in place of its body.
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

# Toolbar buttons of the levels and modes.
btn_root_level="377 34"; btn_layer_level="427 34"; btn_add_mode="484 34"

# find_origin: ox, oy become the screen position of the top view's world origin, where its two
# axis lines (navy) cross.
find_origin() {
  shot axes
  local found
  found=$(convert "$work/axes.png" -crop 520x420+145+70 +repage txt:- | grep '#000080' |
    awk -F'[,:]' '{x[$1]++; y[$2]++} END {for (k in x) if (x[k] > 100) c = k; for (k in y) if (y[k] > 100) r = k; if (c != "" && r != "") print c + 145, r + 70}')
  [ -n "$found" ] || fail "the top view's axes were not found"
  read -r ox oy <<<"$found"
}
# pick_from_menu KEY: the popup menu that a click opened, its item chosen by its mnemonic.
pick_from_menu() {
  wait_until 5 "the popup menu" menu_open
  xdotool key "$1"
  wait_until 5 "the popup menu to close" window_gone kestra
}
# list_row_selected Y: the Object List's row at that height is highlighted.
list_row_selected() { shot list; [ "$(pixel list 110 "$1")" != "srgb(255,255,255)" ]; }
form_alone_selected() { list_row_selected 111 && ! list_row_selected 99 && ! list_row_selected 124; }
# list_row_filled Y: the Object List's row at that height holds an entry.
list_row_filled() { shot list; [ "$(colours list 10 $(($1 - 4)) 100 8)" -gt 1 ]; }

step_add_form() {
  find_origin
  # A fresh workspace is in add mode at the root level: a click asks what to add.
  click "$ox" "$oy"
  pick_from_menu f
  wait_until 5 "the new form in the Object List" list_row_filled 99
  log "ok: a form added at the origin by a click in add mode (its entry selected in the Object List)"
}

step_add_sphere() {
  xdotool mousemove --sync "$ox" "$oy" click 3
  wait_until 5 "the Root Object Menu" menu_open
  xdotool key r s
  wait_until 10 "the Sphere Definition dialog" window_shown "Sphere Definition"
  local dlg
  dlg=$(window_id "Sphere Definition")
  click_in "$dlg" 226 21
  xdotool key ctrl+a type --delay 20 "60"
  click_in "$dlg" -56 22
  wait_until 10 "the Sphere Definition dialog to close" window_gone "Sphere Definition"
  wait_until 5 "the sphere in the top view" sphere_drawn
  log "ok: a sphere of radius 60 added to the form through its context menu"
}
sphere_drawn() { shot sphere; [ "$(dark_pixels sphere 145 70 520 420)" -gt 1500 ]; }

# The topmost drawn pixel of the front view straight above the origin: the sphere's pole.
pole_y() {
  shot "$1"
  convert "$work/$1.png" -crop "1x230+$ox+540" +repage txt:"$work/$1.txt"
  awk -F'[,:]' '/#000000/ {print $2 + 540; exit}' "$work/$1.txt"
}
step_drag_point() {
  click $btn_point_level
  click $btn_select_mode
  local before after
  before=$(pole_y before-drag)
  [ -n "$before" ] || fail "the sphere's pole was not found in the front view"
  drag "$ox" "$before" "$ox" $((before - 50))
  wait_until 5 "the pole to move up" pole_moved "$before"
  log "ok: the sphere's pole dragged up in the front view (from y $before to $(pole_y after-drag))"
}
pole_moved() { local y; y=$(pole_y after-drag); [ -n "$y" ] && [ "$y" -lt $(($1 - 30)) ]; }

step_add_camera_light() {
  click $btn_root_level
  click $btn_add_mode
  click $((ox - 200)) $((oy + 170))
  pick_from_menu c
  wait_until 5 "the camera in the Object List" list_row_filled 111
  click $((ox - 200)) $((oy + 60))
  pick_from_menu l
  # Cam1, frm1, Lht1 in the list.
  wait_until 5 "the light in the Object List" list_row_filled 124
  log "ok: a camera and a light added by clicks in add mode"
}

step_choose_camera() {
  # The camera view's title bar makes it the active view; View Properties asks for its camera.
  click 980 61
  click $btn_view_properties
  wait_until 10 "the Camera View Properties sheet" window_shown "Camera View Properties"
  local dlg gx gy gw gh
  dlg=$(window_id "Camera View Properties")
  # The Camera drop-down list: opened, its first entry (the only camera) taken.
  click_in "$dlg" 230 90
  wait_until 5 "the camera list" menu_open
  xdotool key Down Return
  wait_until 5 "the camera list to close" window_gone kestra
  click_in "$dlg" 85 -22
  wait_until 10 "the sheet to close" window_gone "Camera View Properties"
  wait_until 10 "the camera view to draw the scene" camera_view_drawn
  log "ok: the camera chosen in the camera view's properties; the view draws the scene through it"
}
camera_view_drawn() { shot camera; [ "$(dark_pixels camera 720 75 540 420)" -gt 300 ]; }
step_marble_material() {
  menu 0 n
  wait_until 10 "the New chooser" window_shown New
  local dlg gx gy gw gh
  dlg=$(window_id New)
  geometry "$dlg"
  # Material, the fourth kind.
  double_click $((gx + 40)) $((gy + 60))
  wait_until 10 "the New chooser to close" window_gone New
  wait_until 10 "the material window" material_window_shown
  # Its Add button, under the Textures list.
  click 437 395
  wait_until 10 "the Add Texture dialog" window_shown "Add Texture"
  dlg=$(window_id "Add Texture")
  click_in "$dlg" 50 98
  click_in "$dlg" -52 45
  wait_until 10 "the Marble Properties dialog" window_shown "Marble Properties"
  click_in "$(window_id "Marble Properties")" -57 21
  wait_until 10 "the Marble Properties dialog to close" window_gone "Marble Properties"
  wait_until 5 "Marble in the material's texture list" marble_listed
  save_as MARBLE.mat
  grep -q KMarbleTexture "$objstore/MARBLE.mat" || fail "MARBLE.mat holds no marble texture"
  menu 0 c
  wait_until 10 "the material window to close" material_window_gone
  log "ok: a material with a marble texture made in the material window and saved as MARBLE.mat"
  give_layer_material
}
# The sphere's layer gets MARBLE.mat through its Properties sheet (Browse picks the file).
material_given=0
give_layer_material() {
  local fy
  fy=$(front_origin_y)
  [ -n "$fy" ] || fail "the front view's axis was not found"
  # The form, picked by its frame at the origin, at the root level; then its layer, whose frame
  # is there too, at the layer level.
  click $btn_root_level
  click $btn_select_mode
  # A click on nothing deselects all (a click on a selected form would deselect it), then the form.
  click $((ox + 200)) $((fy + 150))
  click "$ox" "$fy"
  wait_until 5 "the form alone selected in the Object List" form_alone_selected
  # Mode > 3 Layer (the menu brings its items up to date as it opens; the toolbar button waits
  # for the idle update).
  menu 2 3
  wait_until 5 "the menu to close" window_gone kestra
  click "$ox" "$fy"
  xdotool mousemove --sync "$ox" "$fy" click 3
  wait_until 5 "the Layer Object menu" menu_open
  xdotool key p
  wait_until 5 "the menu to close" window_gone kestra
  wait_until 10 "the Layer Properties sheet" window_shown "Layer Properties"
  local sheet dlg
  sheet=$(window_id "Layer Properties")
  # Browse..., under the material file name.
  click_in "$sheet" 228 137
  wait_until 10 "the Open dialog" window_shown Open
  dlg=$(window_id Open)
  click_in "$dlg" 300 -54
  xdotool key ctrl+a type --delay 20 "MARBLE.mat"
  click_in "$dlg" -52 -54
  wait_for_a_while window_gone Open || click_in "$dlg" -52 -54
  wait_until 10 "the Open dialog to close" window_gone Open
  click_in "$sheet" 85 -22
  wait_until 10 "the Layer Properties sheet to close" window_gone "Layer Properties"
  click $btn_root_level
  material_given=1
  log "ok: the sphere's layer given MARBLE.mat in its Properties sheet"
}
front_origin_y() {
  shot front
  convert "$work/front.png" -crop 520x420+145+545 +repage txt:- | grep '#000080' |
    awk -F'[,:]' '{y[$2]++} END {for (k in y) if (y[k] > 40) r = k; if (r != "") print r + 545}'
}
# The material window opens over the top view; its Color button shows a black square.
color_button_shown() { [ "$(colours "$1" 272 214 12 12)" -eq 1 ] && [ "$(pixel "$1" 278 220)" = "srgb(0,0,0)" ]; }
material_window_shown() { shot material; color_button_shown material; }
material_window_gone() { shot material-closed; ! color_button_shown material-closed; }
marble_listed() { shot marble; [ "$(colours marble 402 300 80 13)" -gt 2 ]; }

# save_as NAME: File > Save As, the name typed over the proposed one, Save.
save_as() {
  menu 0 a
  wait_until 10 "the Save As dialog" window_shown "Save As"
  local dlg
  dlg=$(window_id "Save As")
  click_in "$dlg" 300 -54
  xdotool key ctrl+a type --delay 20 "$1"
  click_in "$dlg" -52 -54
  wait_for_a_while window_gone "Save As" || click_in "$dlg" -52 -54
  wait_until 10 "the Save As dialog to close" window_gone "Save As"
  wait_until 10 "$1" file_written "$objstore/$1"
}

step_save() {
  save_as E2E.wsp
  if [ "$material_given" = 1 ]; then
    # The form and its layers go to the form's own file beside the workspace.
    grep -aqi 'MARBLE.mat' "$objstore/FRM1.FRM" || fail "the form file FRM1.FRM does not name the layer's material MARBLE.mat"
  fi
  log "ok: saved E2E.wsp ($(stat -c %s "$objstore/E2E.wsp") bytes) and its form file FRM1.FRM ($(stat -c %s "$objstore/FRM1.FRM") bytes)"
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
  wait_until 10 "the workspace to open again" camera_view_drawn
  log "ok: E2E.wsp opened again from the recent-file list; its camera view draws through the camera chosen"
}

step_render() {
  # The camera view's title bar makes it the active view.
  click 980 61
  render_camera_view E2E
}

# render_camera_view TITLE: the Render button of the active camera view, the question answered
# with OK; the JPEG is written and shown in an image window.
render_camera_view() {
  local jpeg="$objstore/RENDERED/$1.JPG"
  rm -f "$objstore/RENDERED/"*.JPG
  click $btn_render
  wait_until 10 "the question before rendering" question_shown
  local box gx gy gw gh
  box=$(question_box)
  geometry "$box"
  # OK is the left one of the two buttons under the question.
  click $((gx + gw / 2 - 23)) $((gy + gh - 24))
  wait_until 120 "a rendered picture in RENDERED" rendered_picture
  jpeg=$(ls "$objstore/RENDERED/"*.JPG | head -1)
  wait_until 30 "the picture in an image window" picture_shown "$jpeg"
  local size colours_in_jpeg
  size=$(stat -c %s "$jpeg")
  colours_in_jpeg=$(identify -format '%k' "$jpeg")
  [ "$size" -gt 1000 ] || fail "the JPEG has only $size bytes"
  [ "$colours_in_jpeg" -gt 100 ] || fail "the JPEG is nearly one flat colour ($colours_in_jpeg colours)"
  log "ok: rendered $(basename "$jpeg") ($size bytes, $colours_in_jpeg colours), shown in an image window"
}
question_box() {
  local main w
  main=$(window_id Kestrane)
  for w in $(windows_named Kestrane); do
    if [ "$w" != "$main" ]; then echo "$w"; return 0; fi
  done
}
rendered_picture() { compgen -G "$objstore/RENDERED/*.JPG" >/dev/null && file_written "$(ls "$objstore/RENDERED/"*.JPG | head -1)"; }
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

# E2E_PAUSE_AFTER=<step> stops after that step with the program running, until the file
# <temporary folder>/continue appears (to look at the screen while writing a step).
run_step() {
  "step_$1"
  if [ "${E2E_PAUSE_AFTER:-}" = "$1" ]; then
    log "paused after $1: touch $work/continue to go on"
    wait_until 3600 "$work/continue" test -e "$work/continue"
  fi
}

for step in start new_workspace add_form add_sphere drag_point add_camera_light choose_camera marble_material save close reopen render statistics hide_object_list exit restart; do run_step "$step"; done
log "passed"
