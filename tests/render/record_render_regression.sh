#!/usr/bin/env bash
# Records the raw render fingerprints and statistics of the regression scenes into
# tests/data/render_regression.txt, from the build in BUILD (default: build). Run it only from a
# build whose pictures and counters are known good: the file is what later builds must match.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target test_render
KESTRANE_RECORD_RENDERS="$here/tests/data/render_regression.txt" \
  "$build/tests/test_render" --gtest_filter='RenderRegression.RendersMatchTheRecordedOnes'
echo "written: $here/tests/data/render_regression.txt"
