#!/usr/bin/env bash
# Renders the generated benchmark scenes with Kestrane's headless runner and, as a yardstick,
# with POV-Ray 3.7 (one render thread, +WT1), one program after the other, 640 x 480, and prints
# whole-process wall time and peak memory (max RSS) of both and their ratios.
#
#   bench/povray_compare.sh [BUILD] [SCENE...]     (BUILD defaults to build; all scenes by default)
#
# Installs Debian's povray and GNU time with apt-get when they are missing (POV-Ray is only a
# yardstick: it is not one of the project's dependencies). KEEP=1 keeps the scene folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true

need=()
command -v povray >/dev/null || need+=(povray)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi

cmake --build "$build" --target bench_render_job kestrane-render >/dev/null
runner=$(find "$build" -type f -name kestrane-render -perm -u+x | head -n 1)
work=$(mktemp -d /tmp/kestrane-povray-XXXXXX)
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
"$build/bench/bench_render_job" --write-scenes "$work/scenes" >"$work/list"

# Whole-process wall seconds and max RSS (MB) of a command.
measure() {
  local out=$1
  shift
  /usr/bin/time -f '%e %M' -o "$out" "$@" >"$out.log" 2>&1 || {
    echo "failed: $* (see $out.log)" >&2
    cat "$out.log" >&2
    return 1
  }
  awk '{ printf "%.2f %.1f\n", $1, $2 / 1024 }' "$out"
}

printf '%-14s %10s %10s %7s   %10s %10s %7s\n' scene kestrane_s povray_s time kestrane_MB povray_MB memory
while read -r name workspace; do
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  folder=$(dirname "$(dirname "$workspace")")
  read -r kt km < <(measure "$work/$name.kestrane" "$runner" --folder "$folder" "$workspace")
  read -r pt pm < <(measure "$work/$name.povray" povray +I"$work/scenes/$name.pov" +O"$work/$name.png" \
    +W640 +H480 +WT1 -D -A +Q9 +FN -GA)
  printf '%-14s %10s %10s %7.2f   %10s %10s %7.2f\n' "$name" "$kt" "$pt" "$(echo "$kt / $pt" | bc -l)" \
    "$km" "$pm" "$(echo "$km / $pm" | bc -l)"
done <"$work/list"
echo "(time and memory: Kestrane / POV-Ray; whole processes, one after the other)"
