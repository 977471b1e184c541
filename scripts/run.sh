#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its default data folder (OBJSTORE
# beside the executable). Without a display it starts a virtual one (Xvfb) and says how to look.
# Usage: scripts/run.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
"$here/scripts/setup.sh" "$build"

program="$build/bin/kestra"
if [ ! -x "$program" ]; then
  echo "run.sh: $program was not built" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ]; then
  # The first display number from 99 down that nobody uses.
  number=99
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number - 1))
    if [ "$number" -lt 10 ]; then
      echo "run.sh: no free display number for Xvfb" >&2
      exit 1
    fi
  done
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    if ! kill -0 "$xvfb" 2>/dev/null; then
      echo "run.sh: Xvfb did not start on :$number" >&2
      exit 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$number"
  echo "No display: Kestrane runs on the virtual display $DISPLAY (Xvfb, 1280x1024)."
  echo "To look at it:  DISPLAY=$DISPLAY import -window root shot.png"
  echo "To drive it:    DISPLAY=$DISPLAY xdotool search --name Kestrane"
  echo "It ends when the program does (File > Exit, or Ctrl+C here)."
fi

# The program finds its data folder beside itself, wherever it is started from.
cd "$build/bin"
status=0
"$program" || status=$?
exit "$status"
