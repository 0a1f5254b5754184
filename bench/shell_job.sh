#!/usr/bin/env bash
# Whole jobs of a plastic sheet of each shell and membrane kind against the hexahedral cube
# of bench/block_job.sh, measured in the same run. The sheet: N x N cells over 100 x 100 x 1
# (IQSHL1 quadrilaterals, ITSHL1, ITSHL2 and ITRIA1 triangles two per cell, written by
# bench_shell_sheet), the shells at their default 5 points through the thickness, stretched
# uniaxially by 2 % per increment (IQSHL1 and ITRIA1 model 1 with STEEL4's curve in the
# plastic work, ITSHL1 and ITSHL2 model 4 with STEEL4), the example's equation solver. For
# each kind and thread count: the Newton iterations, the wall time, the assembly plus
# recovery time (the shares of AUFBAUPHASE and NACHLAUFRECHNUNG in the ".dbg" end lines)
# per Newton iteration and element and integration point and per iteration and element,
# its ratio to the cube's per point, and its share of the relevant phases.
#
#   bench/shell_job.sh [N] [increments] [cube N] [threads...]   default 400 4 46 1 8
#   KOVRAN=path/to/kovran  (default build/kovran)
#   SHEET=path/to/bench_shell_sheet  (default build/bench/bench_shell_sheet)
#   KINDS="1 4 3 8"  the element types to run (default all four)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-400}
inc=${2:-4}
cube=${3:-46}
shift $(( $# > 3 ? 3 : $# )) || true
threads=("$@")
[ ${#threads[@]} -eq 0 ] && threads=(1 8)
kovran=${KOVRAN:-$top/build/kovran}
sheet=${SHEET:-$top/build/bench/bench_shell_sheet}
kinds=(${KINDS:-1 4 3 8})
work=$(mktemp -d "${TMPDIR:-/tmp}/kovran-shell-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -x "$sheet" ] || { echo "no $sheet: build with -DKOVRAN_BENCH=ON" >&2; exit 2; }

name() { case $1 in 1) echo IQSHL1;; 4) echo ITSHL1;; 3) echo ITSHL2;; 8) echo ITRIA1;; esac; }
model() { case $1 in 1|8) echo 1;; *) echo 4;; esac; }
elements() { case $1 in 1) echo $(( n * n ));; *) echo $(( 2 * n * n ));; esac; }
points() { case $1 in 1) echo 20;; 8) echo 1;; *) echo 5;; esac; }

# Runs job t in directory $1 on $2 threads; prints "iterations wall seconds-of-assembly-and-recovery share-%".
measure() {
  local dir=$1 t=$2 start end
  rm -rf "$dir"/t.{out,inf,tim,dbg,log,res,erg}
  start=$(date +%s.%N)
  ( cd "$dir" && OMP_NUM_THREADS=$t OMP_WAIT_POLICY=passive "$kovran" -j t -c "$t" > /dev/null ) || {
    echo "failed $?"; return; }
  end=$(date +%s.%N)
  local iters total share
  iters=$(grep -c ' QUOTIENT ' "$dir/t.out" || true)
  total=$(sed -n 's/.*GESAMTDAUER DER RELEVANTEN PHASEN *: *[0-9.]*% *\([0-9.]*\).*/\1/p' "$dir/t.dbg")
  share=$(sed -n 's/.*GESAMTDAUER DER \(AUFBAUPHASE\|NACHLAUFRECHNUNG\) *: *\([0-9.]*\)%.*/\2/p' "$dir/t.dbg" |
          awk '{ s += $1 } END { printf "%.2f", s }')
  echo "$iters $(echo "$end - $start" | bc) $(echo "${total:-0} * $share / 100" | bc -l) $share"
}

# The cube of bench/block_job.sh: the example's job, INC increments of 2 %.
mkdir -p "$work/cube"
"$top/bench/cube_body.sh" "$cube" > "$work/cube/t.t51"
job=$(sed -n '1,/^NUMBER OF INCREMENTS/p' "$top/examples/block/block.dat" | sed '$d')
block=$(sed -n '/^NUMBER OF INCREMENTS/,/^------$/p' "$top/examples/block/block.dat" |
        sed "s/^NUMBER OF INCREMENTS, 5/NUMBER OF INCREMENTS, $inc/; s/^RESTART INCREMENT.*/RESTART INCREMENT, 0, 0., 0, 0, 0., 0/")
printf '%s\n%s\n' "$job" "$block" > "$work/cube/t.dat"
cp -r "$top/examples/block/matlib" "$work/cube/"

echo "sheets ${n} x ${n} cells, cube ${cube}^3, $inc increments, load $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A cubePoint
for t in "${threads[@]}"; do
  read -r iters wall sec share <<< "$(measure "$work/cube" "$t")"
  per=$(echo "$sec / ($cube ^ 3 * 8 * $iters)" | bc -l)
  cubePoint[$t]=$per
  printf 'IHEXA1 cube, threads %s: %s iterations, wall %.1f s, assembly+recovery %.2f s (%s %% of the phases), %.3g us per element and point and iteration\n' \
    "$t" "$iters" "$wall" "$sec" "$share" "$(echo "$per * 1000000" | bc -l)"
done

# The sheet jobs.
a1=3.981E9; a2=8.101E11; a3=0.227572209
hill=$(awk -v a1=$a1 -v a2=$a2 -v a3=$a3 'BEGIN { printf "%.12g, %.12g, %.12g, 1., 0.", exp((1 + a3) * log(a1)), a2 * (1 + a3), -2 * a3 / (1 + a3) }')
rate=20.  # 2 % of 100 per increment of 0.1
for k in "${kinds[@]}"; do
  d="$work/$(name "$k")"
  mkdir -p "$d/matlib"
  "$sheet" "$k" "$(model "$k")" "$n" "$n" 100 100 1 > "$d/t.t51"
  if [ "$k" = 8 ]; then
    analysis="TYPE OF ANALYSIS, 0"
    bc="BOUNDARY CONDITIONS, 4
SHEET (, , 0.)
,,R
0., 0., 0.
SHEET (0., , )
R
0.
SHEET (0., 0., )
,R
0., 0."
  else
    analysis="TYPE OF ANALYSIS"
    bc="BOUNDARY CONDITIONS, 4
SHEET (0., , )
R
0.
SHEET (0., , -0.5)
,,R
0., 0., 0.
SHEET (0., 0., -0.5)
,R
0., 0."
  fi
  cat > "$d/t.dat" <<EOF
TITLE
plastic sheet
--------------------
$analysis
ANALYSIS
NEWSTART
WITHOUT CONTACT
WITHOUT PROJECTED LINES
ELEMENT VARIABLES IN-CORE
--------------------
MATERIAL LIBRARY, 1
    1, MAT
------
POST DATA, -2, 9
------
--------------------
NUMBER OF INCREMENTS, $inc
---
EQUATION SOLVER
CHOLESKY,1
COMPACT,2
CONDITION NUMBER
WITHOUT ITERATIVE METHOD,1
---
ITERATION CONTROL
    1   20
FORCE
RELATIVE
0.0001
NEWTON
WITHOUT LINE SEARCH
---
$bc
SHEET (100., , )
R
${rate}
---
POST INCREMENT, 0, 0., 1., 1
---
TIME STEP, 0.1
---
------
EOF
  if [ "$(model "$k")" = 1 ]; then
    law="HILL-MODEL WITH CONSTANT KINEMATIC HARDENING [1]
$hill
0., 0., 1., 1., -0.5, 1.5"
  else
    law="ISOTROPIC MODEL WITH HARDENING ACCORDING TO FUNCTION [4]
$a1, $a2, $a3"
  fi
  printf 'MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.3\n%s\nEND SIMULATION\n' "$law" > "$d/matlib/MAT.mbl"
  ne=$(elements "$k"); np=$(points "$k")
  for t in "${threads[@]}"; do
    read -r iters wall sec share <<< "$(measure "$d" "$t")"
    if [ "$iters" = failed ]; then echo "$(name "$k") threads $t: kovran ended with status $wall"; continue; fi
    point=$(echo "$sec / ($ne * $np * $iters)" | bc -l); element=$(echo "$sec / ($ne * $iters)" | bc -l)
    printf '%s, %s elements x %s points, threads %s: %s iterations, wall %.1f s, assembly+recovery %.2f s (%s %% of the phases); per point %.3g us = %.2f x the cube'"'"'s, per element %.3g us = %.2f x the cube'"'"'s per point\n' \
      "$(name "$k")" "$ne" "$np" "$t" "$iters" "$wall" "$sec" "$share" "$(echo "$point * 1000000" | bc -l)" \
      "$(echo "$point / ${cubePoint[$t]}" | bc -l)" "$(echo "$element * 1000000" | bc -l)" "$(echo "$element / ${cubePoint[$t]}" | bc -l)"
  done
done
