#!/usr/bin/env bash
# Whole forming job: the strip example (examples/strip) scaled to a blank of NX x NY x NZ
# nonlinear hexahedra (IHEXA1, the example's STEEL4) over 60 x 30 x 1 mm, under the
# example's three tools faceted into about P patches in all, the holder closed and switched
# to force control in block 1, then INC drawing increments of the punch (0.25 each; the
# punch touches in the third). For each thread count: the phase sums of the ".dbg" end lines
# (contact search against assembly, solve and recovery), the Newton and contact iterations,
# the wall time and the peak memory.
#
#   bench/forming_job.sh [NX NY NZ] [P] [INC] [threads...]   default 200 100 5 50000 6 1 8
#   KOVRAN=path/to/kovran  (default build/kovran)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
nx=${1:-200}
ny=${2:-100}
nz=${3:-5}
patches=${4:-50000}
inc=${5:-6}
shift $(( $# > 5 ? 5 : $# )) || true
threads=("$@")
[ ${#threads[@]} -eq 0 ] && threads=(1 8)
kovran=${KOVRAN:-$top/build/kovran}
work=$(mktemp -d "${TMPDIR:-/tmp}/kovran-forming-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The blank: x in [0, 60], y in [0, 30], z in [0, 1], nodes numbered x fastest.
awk -v nx="$nx" -v ny="$ny" -v nz="$nz" 'BEGIN {
  L = 60.0; B = 30.0; T = 1.0; mx = nx + 1; my = ny + 1
  print "GEOMETRY OF DEFORMABLE BODIES"; print "ELEMENT GROUPS, 1"; print "STRIP"; print "    4    1"
  print "CROSS SECTION, 0"; print "BEGIN STRIP"; print "COORDINATES"; printf "%d,\n", mx * my * (nz + 1); print "LISTED"
  for (k = 0; k <= nz; k++) for (j = 0; j <= ny; j++) for (i = 0; i <= nx; i++)
    printf "%d %.6f %.6f %.6f\n", 1 + i + mx * (j + my * k), i * L / nx, j * B / ny, k * T / nz
  print "CONNECTIVITIES"; printf "%d,\n", nx * ny * nz; print "LISTED"
  e = 0
  for (k = 0; k < nz; k++) for (j = 0; j < ny; j++) for (i = 0; i < nx; i++) {
    a = 1 + i + mx * (j + my * k); s = mx * my
    printf "%d %d %d %d %d %d %d %d %d %d\n", ++e, 6, a, a + 1, a + 1 + mx, a + mx, a + s, a + 1 + s, a + 1 + mx + s, a + mx + s
  }
  print "END"
}' > "$work/strip.t51"

# The tools: the example's profiles in the x-z plane, swept over y in [-1, 31] in SY strips,
# every profile segment and strip one quadrilateral (corners counter-clockwise seen from the
# blank); the profile steps chosen so that the three tools have about P patches.
awk -v p="$patches" 'function seg(n, x0, z0, x1, z1,   t) {
    for (t = 1; t <= n; t++) { px[++np] = x0 + (x1 - x0) * t / n; pz[np] = z0 + (z1 - z0) * t / n } }
  function arc(n, cx, cz, r, a0, a1,   t, a) {
    for (t = 1; t <= n; t++) { a = (a0 + (a1 - a0) * t / n) * 3.14159265358979 / 180; px[++np] = cx + r * cos(a); pz[np] = cz + r * sin(a) } }
  function tool(name,   i, j, q, y) {
    print "BEGIN " name; print "COORDINATES"; printf "%d,\n", np * (sy + 1); print "LISTED"
    for (i = 1; i <= np; i++) for (j = 0; j <= sy; j++) { y = -1 + 32.0 * j / sy; printf "%d %.6f %.6f %.6f\n", (i - 1) * (sy + 1) + j + 1, px[i], y, pz[i] }
    print "CONNECTIVITIES"; printf "%d,\n", (np - 1) * sy; print "LISTED"
    q = 0
    for (i = 1; i < np; i++) for (j = 0; j < sy; j++) {
      a = (i - 1) * (sy + 1) + j + 1; b = i * (sy + 1) + j + 1
      printf "%d 2 %d %d %d %d\n", ++q, a, b, b + 1, a + 1 }
    print "END" }
  BEGIN {
    # Profile segments per mm (d) and strips across (sy) for about P patches: the die has
    # about 15 + 8 + 40 = 63 mm of profile, the punch 15 + 5 + 14, the holder 35.
    sy = int(sqrt(p / 4)); if (sy < 4) sy = 4; d = p / (sy * 132.0); if (d < 0.5) d = 0.5
    print "GEOMETRY OF RIGID BODIES"
    np = 1; px[1] = 20; pz[1] = -20; seg(int(15 * d) + 1, 20, -20, 20, -5); arc(int(8 * d) + 2, 25, -5, 5, 180, 90); seg(int(40 * d) + 1, 25, 0, 65, 0); tool("DIE")
    np = 1; px[1] = 13; pz[1] = 20; seg(int(15 * d) + 1, 13, 20, 13, 4.5); arc(int(5 * d) + 2, 10, 4.5, 3, 0, -90); seg(int(11 * d) + 1, 10, 1.5, -1, 1.5); tool("PUNCH")
    np = 1; px[1] = 65; pz[1] = 3; seg(int(35 * d) + 1, 65, 3, 30, 3); tool("HOLDER")
  }' > "$work/strip.t52"

# The job: the example's, with INC drawing increments and no restart points.
sed -e "s/^NUMBER OF INCREMENTS, 40/NUMBER OF INCREMENTS, $inc/" \
    -e "s/^RESTART INCREMENT.*/RESTART INCREMENT, 0, 0., 0, 0, 0., 0/" "$top/examples/strip/strip.dat" > "$work/strip.dat"
cp -r "$top/examples/strip/matlib" "$work/"
patchCount=$(awk '/^CONNECTIVITIES/ { getline; sub(",", ""); s += $1 } END { print s }' "$work/strip.t52")

echo "blank ${nx} x ${ny} x ${nz} ($(( nx * ny * nz )) elements), tools of $patchCount patches, $inc drawing increments, load $(cut -d' ' -f1-3 /proc/loadavg)"
for t in "${threads[@]}"; do
  rm -rf "$work"/strip.{out,inf,tim,dbg,log,res,erg,xyp,t3?}
  start=$(date +%s.%N)
  ( cd "$work" && OMP_NUM_THREADS=$t OMP_WAIT_POLICY=passive /usr/bin/time -f "%M" -o time.txt "$kovran" -j strip -c "$t" > /dev/null ) || {
    echo "threads $t: kovran ended with status $?"; continue; }
  end=$(date +%s.%N)
  iters=$(grep -c ' QUOTIENT ' "$work/strip.out" || true)
  contact=$(grep ' ANZAHL DER KONTAKT-ITERATIONEN FUER DAS INKREMENT' "$work/strip.out" | tail -1 | awk '{ print $NF }')
  echo "threads $t: wall $(echo "$end - $start" | bc) s, $iters Newton iterations, $contact contact iterations, peak $(( $(tail -1 "$work/time.txt") / 1024 )) MB"
  grep 'GESAMTDAUER' "$work/strip.dbg" | sed 's/^/    /'
done
