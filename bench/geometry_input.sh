#!/usr/bin/env bash
# Reading of the deformable-body file: a check run (the INPUT phase only) of the example's
# job on cubes of N x N x N hexahedra, for each N given: the wall time, the time per
# element and the peak memory. Linear growth keeps the time per element flat.
#   bench/geometry_input.sh [N...]      default 25 50 100 (15,625 to 1,000,000 elements)
#   KOVRAN=path/to/kovran  (default build/kovran)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(25 50 100)
kovran=${KOVRAN:-$top/build/kovran}
work=$(mktemp -d "${TMPDIR:-/tmp}/kovran-geometry-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$top/examples/block/matlib" "$work/"
# The control part and the first load-step block of the example, as a check run.
awk '/^NUMBER OF INCREMENTS/ { blocks++ } blocks < 2' "$top/examples/block/block.dat" | sed 's/^ANALYSIS$/CHECK/' > "$work/t.dat"
echo "check runs of the example job, load $(cut -d' ' -f1-3 /proc/loadavg)"
for n in "${sizes[@]}"; do
  "$top/bench/cube_body.sh" "$n" > "$work/t.t51"
  rm -rf "$work"/t.{out,inf,tim,dbg,log,res,erg}
  start=$(date +%s.%N)
  status=0
  ( cd "$work" && OMP_NUM_THREADS=1 /usr/bin/time -f "%M" -o time.txt "$kovran" -j t > /dev/null ) || status=$?
  end=$(date +%s.%N)
  e=$(( n * n * n ))
  wall=$(echo "$end - $start" | bc)
  echo "N $n: $e elements, status $status, wall $wall s, $(echo "scale=3; 1000000 * $wall / $e" | bc) us per element, peak $(( $(tail -1 "$work/time.txt") / 1024 )) MB"
done
