#!/usr/bin/env bash
# Every figure of the sparse solver's aims, for cube 30^3, cube 46^3, irregular 40, plate 200 and
# shell 300 (bench_solver_bench of a Release build), one process at a time:
#   1 thread   the refactorisation of the own solver, CHOLMOD and OpenBLAS's DGEMM of order 4000
#              in turn in one process (--alternate ROUNDS): own / CHOLMOD and the own rate's share
#              of the one-thread DGEMM, both medians of the rounds' ratios
#   8 threads  own and the 8-thread DGEMM in turn in one process: the own share of the DGEMM of the
#              same minutes; own and CHOLMOD in processes of their own (CHOLMOD's idle BLAS threads
#              slow a team in the same process): own / CHOLMOD
#   residuals  own and CHOLMOD at 1 and 8 threads, the largest own / CHOLMOD
#   memory     the own solver's peak resident memory at 8 threads against 1 thread
#   bits       the hash of both factorisations and the solution at 1, 3 and 8 threads
#   solve      the own solve at 1 and 8 threads (median of 5 solves) against CHOLMOD's at 8
# With BEFORE=path/to/bench_solver_bench (another build) the own 8-thread refactorisation of that
# build runs beside this one's, in turn, one process each ("do not lose" for plate and shell).
# Prints `uptime` before every case: figures taken while anything else runs do not count.
#
#   bench/solver_aims.sh [rounds] [cases]       default 3 "cube30 cube46 irregular40 plate200 shell300"
#   BENCH=path/to/bench_solver_bench            (default build-rel/bench/bench_solver_bench)
#   RAW=file                                    keeps every CSV line the runs printed
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bench=${BENCH:-$top/build-rel/bench/bench_solver_bench}
before=${BEFORE:-}
rounds=${1:-3}
cases=${2:-"cube30 cube46 irregular40 plate200 shell300"}
raw=${RAW:-$(mktemp "${TMPDIR:-/tmp}/solver-aims.XXXXXX")}
[ -x "$bench" ] || { echo "no $bench (build with -DKOVRAN_BENCH=ON -DCMAKE_BUILD_TYPE=Release)" >&2; exit 2; }
: > "$raw"
export OMP_WAIT_POLICY=passive
option() {  # cube46 -> --cube 46
  local c=$1
  echo "--${c%%[0-9]*} ${c##*[a-z]}"
}
run() {  # program, then its options; the lines into the raw file and to stdout
  local prog=$1
  shift
  "$prog" "$@" | tee -a "$raw"
}
printf 'case,own/CHOLMOD 1 thr,own/DGEMM 1 thr,own/CHOLMOD 8 thr,own/DGEMM 8 thr,own s 1/8 thr,residual own/CHOLMOD,peak MB 1/8 thr (ratio),bits 1/3/8 thr,solve s own 1/8 thr (CHOLMOD 8)%s\n' \
  "${before:+,before/this 8 thr}" > "$raw.table"
for c in $cases; do
  echo "== $c  $(date -u +%H:%M:%S) UTC  $(uptime | sed 's/.*load/load/')"
  # shellcheck disable=SC2046
  set -- $(option "$c")
  run "$bench" "$@" --threads 1 --alternate "$rounds" --solvers own,cholmod,dgemm > "$raw.a1"
  run "$bench" "$@" --threads 8 --alternate "$rounds" --solvers own,dgemm > "$raw.a8"
  : > "$raw.rows"
  for t in 1 3 8; do run "$bench" "$@" --threads $t --solvers own --reps 1 --solves 5 | grep "^$c," >> "$raw.rows" || true; done
  for t in 1 8; do
    run "$bench" "$@" --threads $t --solvers cholmod --reps 1 | grep "^$c," >> "$raw.rows" || true
  done
  : > "$raw.before"
  if [ -n "$before" ]; then
    for r in $(seq "$rounds"); do
      run "$before" "$@" --threads 8 --solvers own --reps 1 | grep "^$c," | sed 's/^/before,/' >> "$raw.before" || true
      run "$bench" "$@" --threads 8 --solvers own --reps 1 | grep "^$c," | sed 's/^/this,/' >> "$raw.before" || true
    done
  fi
  echo "   $(uptime | sed 's/.*load/load/') at the end"
  awk -F, -v c="$c" -v withBefore="${before:+1}" '
    FILENAME ~ /\.a1$/ && $1 == "alternate" { a1[$4] = $6; r1[$4] = $7 }
    FILENAME ~ /\.a8$/ && $1 == "alternate" { a8[$4] = $6; r8[$4] = $7 }
    FILENAME ~ /\.rows$/ { k = $3 "," $4; ref[k] = $8; sol[k] = $9; res[k] = $10; peak[k] = $11; bits[k] = $21 }
    FILENAME ~ /\.before$/ { s[$1] = s[$1] " " $9 }
    function med(list,   n, v, i, j, t) {
      n = split(list, v, " ")
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n == 0 ? 0 : (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2)
    }
    END {
      q1 = r1["cholmod"] > 0 ? sprintf("%.2f", 1 / r1["cholmod"]) : "-"
      d1 = r1["dgemm4000"] > 0 ? sprintf("%.2f", r1["dgemm4000"]) : "-"
      q8 = ref["cholmod,8"] > 0 ? sprintf("%.2f", ref["own,8"] / ref["cholmod,8"]) : "-"
      d8 = r8["dgemm4000"] > 0 ? sprintf("%.2f", r8["dgemm4000"]) : "-"
      rr = 0
      for (t = 1; t <= 8; t += 7) if (res["cholmod," t] > 0) { x = res["own," t] / res["cholmod," t]; if (x > rr) rr = x }
      pk = peak["own,1"] > 0 ? sprintf("%d/%d (%.2f)", peak["own,1"], peak["own,8"], peak["own,8"] / peak["own,1"]) : "-"
      same = bits["own,1"] != "" && bits["own,1"] == bits["own,3"] && bits["own,1"] == bits["own,8"]
      line = sprintf("%s,%s,%s,%s,%s,%s/%s,%.2f,%s,%s,%s/%s (%s)", c, q1, d1, q8, d8, ref["own,1"], ref["own,8"], rr, pk,
                     same ? "equal " bits["own,1"] : "DIFFER " bits["own,1"] "/" bits["own,3"] "/" bits["own,8"],
                     sol["own,1"], sol["own,8"], sol["cholmod,8"])
      if (withBefore) line = line sprintf(",%.2f", med(s["before"]) / med(s["this"]))
      print line
    }' "$raw.a1" "$raw.a8" "$raw.rows" "$raw.before" >> "$raw.table"
done
echo
echo "Aims: 1 thr own/DGEMM >= 0.85 and own/CHOLMOD <= 0.9 (cube46, irregular40); 8 thr own/DGEMM >= 0.75"
echo "(cube46, irregular40); residual own/CHOLMOD <= 2; peak 8/1 thr <= 1.1; bits equal. Raw lines: $raw"
column -s, -t < "$raw.table" 2>/dev/null || cat "$raw.table"
rm -f "$raw.a1" "$raw.a8" "$raw.rows" "$raw.before"
