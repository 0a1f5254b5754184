#!/usr/bin/env bash
# Whole job on a cube of N x N x N nonlinear hexahedra (IHEXA1, model 4, the example's
# STEEL4), pulled uniaxially a few increments into plastic flow: the phase sums of the run
# (input, assembly, solve, recovery, output; the ".dbg" end lines) by the phase clock and by
# the wall clock, the wall time outside all phases, the iterations, the wall time and the
# peak memory, for each thread count and solver path.
#
#   bench/block_job.sh [N] [increments] [threads...]     default 46 3 1 8
#   KOVRAN=path/to/kovran  (default build/kovran)
#   KOVRAN_BENCH_SOLVER=ordered|default|both   the example's own solver with the ordered
#                                         assembly (default), the default solver card (no
#                                         EQUATION SOLVER block: the library solver layer),
#                                         or both, each at every thread count
#   KOVRAN_BENCH_POST="-2, 6"             the output form and options of the POST DATA card
#                                         (default the example's "-2, 9")
#   KOVRAN_BENCH_THICKNESS=1              the thickness section in every result file
#   KOVRAN_BENCH_PRINCIPAL=1              the principal stresses and strains of both
#                                         layers as scalar items and as vectors, with the
#                                         reaction forces and incremental displacements
#   KOVRAN_BENCH_SCALAR=1                 ten scalar element items in every result file:
#                                         FLIESS of both layers, STRESS11, 22, 33, 12,
#                                         STRAIN11, 22, 33 and KAPPA1 of layer 1
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-46}
inc=${2:-3}
shift $(( $# > 2 ? 2 : $# )) || true
threads=("$@")
[ ${#threads[@]} -eq 0 ] && threads=(1 8)
kovran=${KOVRAN:-$top/build/kovran}
solver=${KOVRAN_BENCH_SOLVER:-ordered}
work=$(mktemp -d "${TMPDIR:-/tmp}/kovran-block-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$top/bench/cube_body.sh" "$n" > "$work/t.t51"

# Job: the example's control part, one block of INC increments of 2 % stretch each.
job=$(sed -n '1,/^NUMBER OF INCREMENTS/p' "$top/examples/block/block.dat" | sed '$d')
block=$(sed -n '/^NUMBER OF INCREMENTS/,/^------$/p' "$top/examples/block/block.dat" | sed "s/^NUMBER OF INCREMENTS, 5/NUMBER OF INCREMENTS, $inc/; s/^RESTART INCREMENT.*/RESTART INCREMENT, 0, 0., 0, 0, 0., 0/")
post=${KOVRAN_BENCH_POST:--2, 9}
job=$(printf '%s\n' "$job" | sed "s/^POST DATA, -2, 9\$/POST DATA, $post/")
if [ "${KOVRAN_BENCH_THICKNESS:-0}" = 1 ]; then
  job=$(printf '%s\n' "$job" | sed "s/^POST DATA, .*/&\nSCALAR, 1\nDDICK/")
fi
if [ "${KOVRAN_BENCH_SCALAR:-0}" = 1 ]; then
  job=$(printf '%s\n' "$job" | sed "s/^POST DATA, .*/&\nSCALAR, 9\nFLIESS\nSTRESS11,S1\nSTRESS22,S1\nSTRESS33,S1\nSTRESS12,S1\nSTRAIN11,S1\nSTRAIN22,S1\nSTRAIN33,S1\nKAPPA1,S1/")
fi
if [ "${KOVRAN_BENCH_PRINCIPAL:-0}" = 1 ]; then
  job=$(printf '%s\n' "$job" | sed "s/^POST DATA, .*/&\nSCALAR, 2\nPSTRESS\nPSTRAIN\nVECTOR, 4\nPRINCIPAL STRESS\nPRINCIPAL STRAIN\nREACTION FORCE\nINCREMENTAL DISPLACEMENT/")
fi
printf '%s\n%s\n' "$job" "$block" > "$work/ordered.dat"
printf '%s\n%s\n' "$job" "$block" | sed '/^EQUATION SOLVER/,/^---$/d' > "$work/default.dat"
cp -r "$top/examples/block/matlib" "$work/"
paths=("$solver")
[ "$solver" = both ] && paths=(ordered default)

echo "cube ${n}^3 ($(( 3 * (n + 1) ** 3 )) unknowns before supports), $inc increments, solver path $solver, post data $post, thickness ${KOVRAN_BENCH_THICKNESS:-0}, scalar items ${KOVRAN_BENCH_SCALAR:-0}, principal items ${KOVRAN_BENCH_PRINCIPAL:-0}, load $(cut -d' ' -f1-3 /proc/loadavg)"
for path in "${paths[@]}"; do
  cp "$work/$path.dat" "$work/t.dat"
  for t in "${threads[@]}"; do
    rm -rf "$work"/t.{out,inf,tim,dbg,log,res,erg,t3?}
    start=$(date +%s.%N)
    ( cd "$work" && OMP_NUM_THREADS=$t OMP_WAIT_POLICY=passive /usr/bin/time -f "%M" -o time.txt "$kovran" -j t -c "$t" > /dev/null ) || {
      echo "$path, threads $t: kovran ended with status $?"; continue; }
    end=$(date +%s.%N)
    iters=$(grep -c ' QUOTIENT ' "$work/t.out" || true)
    # The phase sums of the .dbg end lines: by the phase clock (process CPU time over the
    # threads) and by the wall clock; outside them: the script's wall time less the phases'
    # wall sum.
    phases=$(grep 'GESAMTDAUER DER RELEVANTEN PHASEN' "$work/t.dbg" | awk '{ print $NF }')
    wphases=$(grep 'GESAMTDAUER DER PHASEN NACH DER WANDUHR' "$work/t.dbg" | awk '{ print $(NF-1) }')
    times=$(awk -v s="$start" -v e="$end" -v p="${phases:-0}" -v q="${wphases:-0}" \
      'BEGIN { w = e - s; printf "wall %.2f s, phases %.2f s (phase clock), %.2f s (wall clock), outside them %.2f s (%.1f %%)", w, p, q, w - q, 100 * (w - q) / w }')
    echo "$path, threads $t: $times, $iters Newton iterations, peak $(( $(tail -1 "$work/time.txt") / 1024 )) MB, load $(cut -d' ' -f1 /proc/loadavg)"
    # One line per phase: its share of the phase clock's sum, its wall seconds and their
    # share of the phases' wall sum.
    awk -v q="${wphases:-0}" '
      /GESAMTDAUER DER (RELEVANTEN PHASEN|PHASEN NACH)/ { next }
      /GESAMTDAUER DER AUSGABE: .* S$/ { part[$4] = $(NF-1); next }
      /GESAMTDAUER DER AUSGABE  .* S$/ { out = $(NF-1) }
      /GESAMTDAUER DE[RS] .*%$/ { k = substr($0, 1, 43); if (!(k in cpu)) order[++n] = k; cpu[k] = $NF }
      /GESAMTDAUER DE[RS] .* S$/ { k = substr($0, 1, 43); if (!(k in cpu)) order[++n] = k; wall[k] = $(NF-1) }
      END { for (i = 1; i <= n; ++i) { k = order[i]; sub(/ *:$/, "", k); sub(/^ GESAMTDAUER DE[RS] /, "", k)
              printf "    %-32s phase clock %8s, wall %9.2f s (%5.1f %%)\n", k, (order[i] in cpu) ? cpu[order[i]] : "-", wall[order[i]], (q > 0 ? 100 * wall[order[i]] / q : 0) }
            # The output phase by its parts: the result files, of them the section work, the
            # writing of the records (formatting and stream, timed on its own; a binary
            # of before it has no such line, and the writing is then the rest), the
            # compressor and what is left (the glue between them); the listings, sums and
            # restart points of the phase outside the files. A binary with the result
            # writer (a line for the waits for it) compresses outside the files, on the
            # writer'"'"'s threads and on those that help it while the run waits: its
            # compression is their processor time, the waits are what the output pays.
            if ("ERGEBNISDATEIEN" in part && "WARTEN" in part) {
              f = part["ERGEBNISDATEIEN"]; c = part["ABSCHNITTE"] + 0; z = part["KOMPRESSION"] + 0
              w = part["SCHREIBEN"] + 0; a = part["WARTEN"] + 0
              printf "    output parts (wall): result files %.2f s = sections %.2f s + writing %.2f s + other %.2f s; waiting for the writer %.2f s; rest of the output phase %.2f s; compression %.2f s processor time over the writer'"'"'s threads and helpers\n", f, c, w, f - c - w, a, out - f - a, z
              if (q > 0) printf "    of the phases'"'"' wall sum: output %.2f %% = sections %.2f %% + writing %.2f %% + other %.2f %% + waiting %.2f %% + rest %.2f %%\n", 100 * out / q, 100 * c / q, 100 * w / q, 100 * (f - c - w) / q, 100 * a / q, 100 * (out - f - a) / q
            } else if ("ERGEBNISDATEIEN" in part) {
              f = part["ERGEBNISDATEIEN"]; c = part["ABSCHNITTE"] + 0; z = part["KOMPRESSION"] + 0
              w = ("SCHREIBEN" in part) ? part["SCHREIBEN"] : f - c - z
              printf "    output parts (wall): result files %.2f s = sections %.2f s + writing %.2f s + compression %.2f s + other %.2f s; rest of the output phase %.2f s\n", f, c, w, z, f - c - w - z, out - f
              if (q > 0) printf "    of the phases'"'"' wall sum: output %.2f %% = sections %.2f %% + writing %.2f %% + compression %.2f %% + other %.2f %% + rest %.2f %%\n", 100 * out / q, 100 * c / q, 100 * w / q, 100 * z / q, 100 * (f - c - w - z) / q, 100 * (out - f) / q } }' "$work/t.dbg"
  done
done
