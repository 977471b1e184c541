#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in the normal build,
# once more with the address and undefined-behaviour sanitizers (leaks and memory errors fail).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
"$here/scripts/setup.sh" "$build"
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure -j "$(nproc)")
# The whole program under a virtual display, driven as a user would (normal build only).
"$here/scripts/e2e.sh" "$build"

sanitized="$build-sanitize"
cmake -S "$here" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_SANITIZE=ON
cmake --build "$sanitized" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1
# Qt's, fontconfig's and GLib's one-time allocations stay until exit; nothing of ours is listed.
export LSAN_OPTIONS="suppressions=$here/tests/lsan_suppressions.txt:print_suppressions=0"
(cd "$sanitized" && ctest --output-on-failure -j "$(nproc)")
