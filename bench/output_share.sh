#!/usr/bin/env bash
# The result output's share of the cube job at THREADS threads (bench/block_job.sh), the
# two jobs of bench/README.md's table: the 46^3 cube with the example's result items and
# the 30^3 cube with the thickness, scalar and principal items, 3 increments each; each
# program given in turn (alternating, ROUNDS rounds), its wall time, the output phase's
# wall seconds and share of the phases' wall sum, and the output parts.
#
#   bench/output_share.sh [rounds] [threads] [program...]   default 1 8 build/kovran
#   KOVRAN_SHARE_JOBS="46 30"    the cubes to run (46: example items, 30: all items)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-1}
threads=${2:-8}
shift $(( $# > 2 ? 2 : $# )) || true
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=("$top/build/kovran")
jobs=(${KOVRAN_SHARE_JOBS:-46 30})

echo "output share at $threads threads, $rounds round(s), $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
for n in "${jobs[@]}"; do
  items=0
  [ "$n" = 30 ] && items=1
  for ((r = 1; r <= rounds; ++r)); do
    for p in "${programs[@]}"; do
      echo "== ${n}^3, $( [ $items = 1 ] && echo 'all items' || echo 'example items'), round $r, $p"
      KOVRAN="$p" KOVRAN_BENCH_THICKNESS=$items KOVRAN_BENCH_SCALAR=$items KOVRAN_BENCH_PRINCIPAL=$items \
        "$top/bench/block_job.sh" "$n" 3 "$threads" | grep -E '^(cube|ordered)|AUSGABE|output parts|wall sum'
    done
  done
done
