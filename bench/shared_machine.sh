#!/usr/bin/env bash
# A job on a shared workstation: the strip example (examples/strip) at -c THREADS, in turn
#   quiet      alone
#   pair       beside a second copy of itself (both timed)
#   busy       beside BUSY processes that spin on CORES cores (taskset), the job on the
#              first THREADS processors of the machine, so that CORES of its cores are shared
# for each program given (the first is A, a second one B: the cases alternate A B A B ...),
# ROUNDS rounds. Prints the wall times, the medians and the ratios to the quiet median.
#
#   bench/shared_machine.sh [threads] [rounds] [busy] [cores]      default 8 5 8 5
#   KOVRAN="path/to/kovran [path/to/other]"   (default build/kovran)
#   KOVRAN_ENV_A / KOVRAN_ENV_B   environment words for A's / B's runs (e.g. OMP_WAIT_POLICY=passive)
#   CEILING=path/to/bench_busy_ceiling   also the host's ceiling: plain passes of parallel
#              regions (static and dynamic splits) quiet and busy, on the same processors and
#              with the program's bounded spin; their ratios are what such a program can reach
# Run it with nothing else building or running (note `uptime`); it ends the spinning
# processes it started by their process ids.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
threads=${1:-8}
rounds=${2:-5}
busy=${3:-8}
cores=${4:-5}
read -r -a programs <<< "${KOVRAN:-$top/build/kovran}"
work=$(mktemp -d "${TMPDIR:-/tmp}/kovran-shared.XXXXXX")
spinners=()
cleanup() {
  for p in "${spinners[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$top/examples/strip/strip.dat" "$top/examples/strip/strip.t51" "$top/examples/strip/strip.t52" "$work/"
cp -r "$top/examples/strip/matlib" "$work/"
last=$(( threads - 1 ))
spinset="0-$(( cores - 1 ))"

# One run of program P (index I) with output name O; prints its wall seconds.
one() {
  local i=$1 o=$2 pin=${3:-} envw
  envw=$([ "$i" -eq 0 ] && echo "${KOVRAN_ENV_A:-}" || echo "${KOVRAN_ENV_B:-}")
  local t0 t1
  t0=$(date +%s.%N)
  if [ -n "$pin" ]; then
    (cd "$work" && env $envw taskset -c "$pin" "${programs[$i]}" -j strip -o "$o" -mab matlib -c "$threads" > /dev/null 2>&1)
  else
    (cd "$work" && env $envw "${programs[$i]}" -j strip -o "$o" -mab matlib -c "$threads" > /dev/null 2>&1)
  fi
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) processors; threads $threads, rounds $rounds, busy $busy on $cores cores"
declare -A times
for ((r = 1; r <= rounds; ++r)); do
  for ((i = 0; i < ${#programs[@]}; ++i)); do
    times[quiet,$i]+="$(one "$i" q$i) "
    # Two copies side by side: both timed, the slower counts.
    a=$(one "$i" pa$i > "$work/pa.t" & one "$i" pb$i > "$work/pb.t"; wait; cat "$work/pa.t" "$work/pb.t" | sort -g | tail -1)
    times[pair,$i]+="$a "
    spinners=()
    for ((k = 0; k < busy; ++k)); do
      taskset -c "$spinset" sh -c 'while :; do :; done' &
      spinners+=($!)
    done
    times[busy,$i]+="$(one "$i" b$i "0-$last") "
    for p in "${spinners[@]}"; do kill "$p"; done
    wait "${spinners[@]}" 2>/dev/null || true
    spinners=()
  done
done
for ((i = 0; i < ${#programs[@]}; ++i)); do
  q=$(echo "${times[quiet,$i]}" | tr ' ' '\n' | grep . | median)
  echo "program $i: ${programs[$i]} ${KOVRAN_ENV_A:+}"
  for c in quiet pair busy; do
    m=$(echo "${times[$c,$i]}" | tr ' ' '\n' | grep . | median)
    printf "  %-6s median %8.2f s  x%6.2f of quiet   (%s)\n" "$c" "$m" "$(echo "$m / $q" | bc -l)" "${times[$c,$i]}"
  done
done
if [ -n "${CEILING:-}" ]; then
  ceil() { OMP_NUM_THREADS=$threads GOMP_SPINCOUNT=10000 taskset -c "0-$last" "$CEILING" 3 > "$work/$1.c"; }
  ceil quiet
  spinners=()
  for ((k = 0; k < busy; ++k)); do
    taskset -c "$spinset" sh -c 'while :; do :; done' &
    spinners+=($!)
  done
  ceil busy
  for p in "${spinners[@]}"; do kill "$p"; done
  wait "${spinners[@]}" 2>/dev/null || true
  spinners=()
  echo "ceiling (plain parallel regions, $threads threads on processors 0-$last): region us, split, quiet s, busy s, x quiet"
  paste <(tail -n +2 "$work/quiet.c") <(tail -n +2 "$work/busy.c") |
    awk '{printf "  %8s %-8s %8.3f %8.3f  x%6.2f\n", $1, $2, $4, $8, $8 / $4}'
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
