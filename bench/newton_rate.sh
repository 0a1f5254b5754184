#!/usr/bin/env bash
# Rate of the Newton iteration on plastic jobs of nonlinear hexahedra (IHEXA1, model 4,
# the example's STEEL4), with the default MATERIAL card and with the full plastic weight
# (MATERIAL,1.0E-12,1,1.0,0.0), force criterion RELATIVE 1.E-8:
#   compression  plane-strain compression of a 10 x 10 x 1 mm block (10 x 10 x 1 elements)
#                to 50 % of its height under a force on its top face, 50 increments; the
#                force of the closed form (homogeneous flow, sigma_y = 2/sqrt(3) sigma_eq)
#   plate        a quarter of a 20 x 20 x 1 mm plate with a hole of radius 2.5 (8 x 12 x 1
#                elements), pulled to 2 % nominal strain in 50 increments by displacement:
#                the ligament yields through at about 0.1 %, so most increments lie past
#                the limit load of the elastic-plastic transition
#   strip        the strip example (examples/strip, contact and friction): its own cards, the
#                full weight (MATERIAL,1.0E-10,1,1.0,0.0 after both TIME STEP cards), and the
#                full weight with the secant line search (WITH LINE SEARCH, type 4, 3 trials),
#                and that with GAUSS/UNSYM in place of the example's CHOLESKY; the holder as
#                the blank-holder substitute; and, under GAUSS/UNSYM, the friction forces'
#                derivative by the normal forces in the tangent (FRICTION, 2, 1, 0.0, 1.0)
#                with its own cards, with the full weight and line search 4, and that with
#                the substitute, also with its adhesion stress NAKLOS 3 and the accepted
#                intersection VERKRI 0.015
#   upset        the 10 x 10 x 1 block upset by 30 % between sticking faces in 30 increments,
#                standard, mean-dilatation and B-bar formulation, default card and full weight
#                (with the Cholesky method and with GAUSS/UNSYM)
#   shell plate  the bent ITSHL2 plate of tests/regression/shell_plate_point_load, one increment
# The compression and plate jobs run without an equation-solver block (the default: CHOLESKY,
# compact storage) and, with the full weight, also with GAUSS/UNSYM (no card 5 after it: none
# is read for it). Every job runs on one thread.
# Prints per job and card the iterations per increment (list, mean, largest), the wall time,
# the increments that reached the contact-iteration limit, the total,
# and for the iterations whose force ratio (QUOTIENT) is below 1e-3 the smallest
# log(q[k+1]) / log(q[k]) (2 for a quadratic rate), the largest q[k+1] / q[k] (the factor
# of a linear rate) and the largest q[k+1] / q[k]^2.
#
#   bench/newton_rate.sh            KOVRAN=path/to/kovran (default build/kovran)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kovran=${KOVRAN:-$top/build/kovran}
work=$(mktemp -d "${TMPDIR:-/tmp}/kovran-newton-rate.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cp -r "$top/examples/block/matlib" "$work/"

# Control part of the example job (title to the start of the load-step block).
control=$(sed -n '1,/^NUMBER OF INCREMENTS/p' "$top/examples/block/block.dat" | sed '$d' | grep -v '^\$')
unsym='EQUATION SOLVER
GAUSS/UNSYM
COMPACT,2
CONDITION NUMBER
---'

# Body of NX x NY x 1 elements of 1 mm, nodes x fastest, layer z = 0 then z = 1.
block_body() {
  awk -v nx="$1" -v ny="$2" 'BEGIN {
    mx = nx + 1; my = ny + 1
    print "GEOMETRY OF DEFORMABLE BODIES"; print "ELEMENT GROUPS, 1"; print "BLOCK"; print "    4    1"
    print "CROSS SECTION, 0"; print "BEGIN BLOCK"; print "COORDINATES"; printf "%d,\n", 2 * mx * my; print "LISTED"
    for (k = 0; k <= 1; k++) for (j = 0; j <= ny; j++) for (i = 0; i <= nx; i++)
      printf "%d %.6f %.6f %.6f\n", 1 + i + mx * (j + my * k), i, j, k
    print "CONNECTIVITIES"; printf "%d,\n", nx * ny; print "LISTED"
    e = 0
    for (j = 0; j < ny; j++) for (i = 0; i < nx; i++) {
      a = 1 + i + mx * j; t = mx * my
      printf "%d 6 %d %d %d %d %d %d %d %d\n", ++e, a, a + 1, a + 1 + mx, a + mx, a + t, a + 1 + t, a + 1 + mx + t, a + mx + t
    }
    print "END"
  }'
}

# Quarter plate 10 x 10 (of a 20 x 20 plate) with a hole of radius R at the origin:
# NR elements from the hole to the edge, NT around the quarter, one element thick.
plate_body() {
  awk -v nr="$1" -v nt="$2" -v R=2.5 -v W=10 'BEGIN {
    pi = atan2(0, -1); mr = nr + 1; mt = nt + 1
    print "GEOMETRY OF DEFORMABLE BODIES"; print "ELEMENT GROUPS, 1"; print "BLOCK"; print "    4    1"
    print "CROSS SECTION, 0"; print "BEGIN BLOCK"; print "COORDINATES"; printf "%d,\n", 2 * mr * mt; print "LISTED"
    for (k = 0; k <= 1; k++) for (j = 0; j <= nt; j++) for (i = 0; i <= nr; i++) {
      th = 0.5 * pi * j / nt
      if (2 * j <= nt) { ox = W; oy = W * sin(th) / cos(th) } else { ox = W * cos(th) / sin(th); oy = W }
      if (j == nt) ox = 0
      s = (i / nr) ^ 1.5  # finer near the hole
      x = (1 - s) * R * cos(th) + s * ox; y = (1 - s) * R * sin(th) + s * oy
      if (j == nt) x = 0
      printf "%d %.6f %.6f %.6f\n", 1 + i + mr * (j + mt * k), x, y, k
    }
    print "CONNECTIVITIES"; printf "%d,\n", nr * nt; print "LISTED"
    e = 0
    for (j = 0; j < nt; j++) for (i = 0; i < nr; i++) {
      a = 1 + i + mr * j; t = mr * mt
      printf "%d 6 %d %d %d %d %d %d %d %d\n", ++e, a, a + 1, a + 1 + mr, a + mr, a + t, a + 1 + t, a + 1 + mr + t, a + mr + t
    }
    print "END"
  }'
}

iteration_control='ITERATION CONTROL
    1  400
FORCE
RELATIVE
1.E-8
NEWTON
WITHOUT LINE SEARCH
---'

# Force on the top face y = 10 of the compression block at 50 %: homogeneous plane-strain
# flow, eps_eq = 2/sqrt(3) ln 2 (less the elastic part), sigma_eq of STEEL4, area 10 x 2 x 1.
force=$(awk 'BEGIN { e = 2 / sqrt(3) * log(2); s = (3.981e9 + 8.101e11 * e) ^ 0.227572209
  s = (3.981e9 + 8.101e11 * (e - s / 210000)) ^ 0.227572209; printf "%.2f", 2 / sqrt(3) * s * 20 }')

# Nodal loads in -y on the top face's 2 x 11 nodes: half shares on the x = 0 and x = 10 edges
# (a later selection replaces the value of an earlier one).
compression_cards() {
  local unit
  unit=$(awk -v f="$force" 'BEGIN { printf "%.6f", f / 20 }')
  printf 'BOUNDARY CONDITIONS, 4\nBLOCK (0., , )\nR\n0.\nBLOCK (, 0., )\n,R\n0., 0.\nBLOCK (, , 0.)\n,,R\n0., 0., 0.\nBLOCK (, , 1.)\n,,R\n0., 0., 0.\n---\n'
  printf 'NODAL LOAD, 3\nBLOCK (, 10., )\n,K\n0., -%s\nBLOCK (0., 10., )\n,K\n0., -%s\nBLOCK (10., 10., )\n,K\n0., -%s\n---\n' \
    "$unit" "$(awk -v u="$unit" 'BEGIN { printf "%.6f", u / 2 }')" "$(awk -v u="$unit" 'BEGIN { printf "%.6f", u / 2 }')"
}

plate_cards() {
  printf 'BOUNDARY CONDITIONS, 4\nBLOCK (0., , )\nR\n0.\nBLOCK (, 0., )\n,R\n0., 0.\nBLOCK (, , 0.)\n,,R\n0., 0., 0.\nBLOCK (10., , )\nR\n0.2\n---\n'
}

run_case() {  # name, cards, material card or empty, label, equation-solver block or empty
  local name=$1 cards=$2 material=$3 label=$4 solver=${5:-}
  {
    printf '%s\n' "$control"
    printf 'NUMBER OF INCREMENTS, 50\n---\n'
    [ -n "$solver" ] && printf '%s\n' "$solver"
    [ -n "$material" ] && printf '%s\n---\n' "$material"
    printf '%s\n' "$iteration_control"
    printf '%s\n' "$cards"
    printf 'POST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 0, 0, 0., 0\n---\nTIME STEP, 0.02\n---\n------\n'
  } > "$work/$name.dat"
  rm -rf "$work/$name".{out,inf,tim,dbg,log,res,erg}
  run_job "$name" "$label"
}

# Runs the job NAME of the work directory on one thread and prints its summary under LABEL.
run_job() {
  local name=$1 label=$2 status=0 t0 t1
  t0=$(date +%s.%N)
  ( cd "$work" && OMP_NUM_THREADS=1 "$kovran" -j "$name" -c 1 > /dev/null 2>&1 ) || status=$?
  t1=$(date +%s.%N)
  awk -v label="$label" -v status="$status" -v wall="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }')" '
    / ZEITSCHRITT IM INKREMENT/ { flush(); n = 0 }
    / QUOTIENT / { q[++n] = $2 + 0 }
    / ANZAHL DER (INNEREN )?ITERATIONEN FUER DAS INKREMENT/ { it[++ninc] = $(NF - 2); total = $NF }
    / DIE MAXIMALE ANZAHL DER KONTAKT ITERATIONEN ERREICHT/ { ++atlimit }
    function flush(   k, r, p) {
      for (k = 1; k < n; ++k) if (q[k] < 1e-3 && q[k] > 0 && q[k + 1] > 0) {
        r = log(q[k + 1]) / log(q[k]); p = q[k + 1] / (q[k] * q[k])
        if (r < worst || nr == 0) worst = r
        if (p > worstp) worstp = p
        if (q[k + 1] / q[k] > worstl) worstl = q[k + 1] / q[k]
        ++nr
      }
    }
    END {
      flush()
      list = ""; mx = 0; s = 0
      for (k = 1; k <= ninc; ++k) { list = list " " it[k]; s += it[k]; if (it[k] > mx) mx = it[k] }
      printf "%s: status %d, %d increments, %d iterations, mean %.2f, largest %d per increment, %s s\n", label, status, ninc, s, ninc ? s / ninc : 0, mx, wall
      if (atlimit) printf "    increments at the contact-iteration limit: %d\n", atlimit
      printf "    iterations per increment:%s\n", list
      if (nr) printf "    ratios below 1e-3 (%d): smallest log(q[k+1])/log(q[k]) %.2f, largest q[k+1]/q[k] %.3g, largest q[k+1]/q[k]^2 %.3g\n", nr, worst, worstl, worstp
    }' "$work/$name.out"
}

echo "kovran $("$kovran" -v 2>/dev/null | head -1 || true); load $(cut -d' ' -f1-3 /proc/loadavg)"
block_body 10 10 > "$work/comp.t51"
cp "$work/comp.t51" "$work/compw.t51"
plate_body 8 12 > "$work/plate.t51"
cp "$work/plate.t51" "$work/platew.t51"
echo "plane-strain compression to 50 % under a force of $force N (10 x 10 x 1 elements)"
run_case comp "$(compression_cards)" "" "  default card"
run_case compw "$(compression_cards)" "MATERIAL,1.0E-12,1,1.0,0.0" "  MATERIAL,1.0E-12,1,1.0,0.0"
cp "$work/comp.t51" "$work/compu.t51"
run_case compu "$(compression_cards)" "MATERIAL,1.0E-12,1,1.0,0.0" "  MATERIAL,1.0E-12,1,1.0,0.0, GAUSS/UNSYM" "$unsym"
echo "plate with a hole pulled to 2 % (8 x 12 x 1 elements of a quarter)"
run_case plate "$(plate_cards)" "" "  default card"
run_case platew "$(plate_cards)" "MATERIAL,1.0E-12,1,1.0,0.0" "  MATERIAL,1.0E-12,1,1.0,0.0"
cp "$work/plate.t51" "$work/plateu.t51"
run_case plateu "$(plate_cards)" "MATERIAL,1.0E-12,1,1.0,0.0" "  MATERIAL,1.0E-12,1,1.0,0.0, GAUSS/UNSYM" "$unsym"

# The strip example (examples/strip: hexahedra drawn under a force-controlled holder, with
# contact and friction) with the cards of its own file, with the full weight after both
# TIME STEP cards, and with the full weight and the secant line search (type 4, 3 trials).
# With a fifth argument "substitute" the holder is the blank-holder substitute (kind 5 while it
# closes, kind 2 while it holds: its force spread over the nodes under it), the release card
# gives an adhesion stress of 1.0 and at most 20 contact iterations are allowed. A sixth
# argument replaces the friction card of block 1 (FRICTION, 2, 1, 0.0, 1.0: the derivative of
# the friction forces by the normal forces in the tangent, BREIB 1, an unsymmetric term); a
# seventh gives the substitute's adhesion stress in place of 1.0, an eighth the accepted
# intersection VERKRI in place of 0.01.
strip_job() {  # name, material card or empty, line-search lines ("|" between them) or empty, solver method or empty, holder, friction card, NAKLOS, VERKRI
  cp "$top/examples/strip/strip.t51" "$work/$1.t51"
  cp "$top/examples/strip/strip.t52" "$work/$1.t52"
  awk -v mat="$2" -v ls="$3" -v method="${4:-}" -v holder="${5:-}" -v friction="${6:-}" -v naklos="${7:-1.0}" \
      -v verkri="${8:-}" '
    holder == "substitute" && /^2, 10, 0.25$/ { print "2, 20, 0.25"; next }
    holder == "substitute" && /^RELEASE, 0$/ { print "RELEASE, 1"; printf "%10s\n", naklos; next }
    /^0.01, 90., 269.$/ && verkri != "" { print verkri ", 90., 269."; next }
    holder == "substitute" && /^4, 0, 0, -2000$/ { print "5, 0, 0, -2000"; next }
    holder == "substitute" && /^1, 0, 0, -2000, 0, 1$/ { print "2, 0, 0, -2000, 0, 1"; next }
    /^FRICTION, 2, 1$/ && friction != "" { print friction; next }
    /^CHOLESKY,1$/ && method != "" { print method; next }
    /^WITHOUT ITERATIVE METHOD/ && method != "" { next }
    /^WITHOUT LINE SEARCH$/ && ls != "" { n = split(ls, L, "|"); for (i = 1; i <= n; i++) print L[i]; next }
    { print }
    /^TIME STEP, 0.25$/ && mat != "" { getline; print; print mat; print "---" }' "$top/examples/strip/strip.dat" > "$work/$1.dat"
}
cp -r "$top/examples/strip/matlib/." "$work/matlib/"
echo "strip example (examples/strip), 41 increments"
strip_job strip "" ""
run_job strip "  its own cards"
strip_job stripw "MATERIAL,1.0E-10,1,1.0,0.0" ""
run_job stripw "  MATERIAL,1.0E-10,1,1.0,0.0"
strip_job stripl "MATERIAL,1.0E-10,1,1.0,0.0" "WITH LINE SEARCH|    4    3"
run_job stripl "  MATERIAL,1.0E-10,1,1.0,0.0, line search 4"
strip_job stripu "MATERIAL,1.0E-10,1,1.0,0.0" "WITH LINE SEARCH|    4    3" "GAUSS/UNSYM"
run_job stripu "  MATERIAL,1.0E-10,1,1.0,0.0, line search 4, GAUSS/UNSYM"
strip_job strips "MATERIAL,1.0E-10,1,1.0,0.0" "WITH LINE SEARCH|    4    3" "" substitute
run_job strips "  MATERIAL,1.0E-10,1,1.0,0.0, line search 4, holder substitute, NAKLOS 1, 20 contact iterations"
# The friction forces' derivative by the normal forces (BREIB 1) needs the unsymmetric solve.
fb="FRICTION, 2, 1, 0.0, 1.0"
strip_job stripo "" "" "GAUSS/UNSYM" "" "$fb"
run_job stripo "  its own cards, $fb, GAUSS/UNSYM"
strip_job stripf "MATERIAL,1.0E-10,1,1.0,0.0" "WITH LINE SEARCH|    4    3" "GAUSS/UNSYM" "" "$fb"
run_job stripf "  MATERIAL,1.0E-10,1,1.0,0.0, line search 4, $fb, GAUSS/UNSYM"
strip_job stripg "MATERIAL,1.0E-10,1,1.0,0.0" "WITH LINE SEARCH|    4    3" "GAUSS/UNSYM" substitute "$fb"
run_job stripg "  MATERIAL,1.0E-10,1,1.0,0.0, line search 4, $fb, GAUSS/UNSYM, holder substitute, NAKLOS 1, 20 contact iterations"
strip_job striph "MATERIAL,1.0E-10,1,1.0,0.0" "WITH LINE SEARCH|    4    3" "GAUSS/UNSYM" substitute "$fb" 3.0 0.015
run_job striph "  the same with NAKLOS 3 and VERKRI 0.015"

# Upset of the 10 x 10 x 1 block between sticking faces (y = 0 held, y = 10 moved down by 3,
# both faces held along x; plane strain), 30 increments of 1 %, in the three formulations of
# the ELEMENT INTEGRATION card (0 standard, 1 mean dilatation, 2 B-bar).
upset_job() {  # name, formulation, material card or empty, line-search lines or empty, solver block or empty
  cp "$work/comp.t51" "$work/$1.t51"
  {
    printf '%s\n' "$control" | sed '$d'
    printf 'ELEMENT INTEGRATION, 0, , %s\n---\n--------------------\n' "$2"
    printf 'NUMBER OF INCREMENTS, 30\n---\n'
    [ -n "${5:-}" ] && printf '%s\n' "$5"
    [ -n "$3" ] && printf '%s\n---\n' "$3"
    printf '%s\n' "$iteration_control" | awk -v ls="$4" '/^WITHOUT LINE SEARCH$/ && ls != "" { n = split(ls, L, "|"); for (i = 1; i <= n; i++) print L[i]; next } { print }'
    printf 'BOUNDARY CONDITIONS, 5\nBLOCK (0., , )\nR\n0.\nBLOCK (, 0., )\nR,R\n0., 0.\nBLOCK (, , 0.)\n,,R\n0., 0., 0.\nBLOCK (, , 1.)\n,,R\n0., 0., 0.\nBLOCK (, 10., )\nR,R\n0., -3.\n---\n'
    printf 'POST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 0, 0, 0., 0\n---\nTIME STEP, 0.0333333333333\n---\n------\n'
  } > "$work/$1.dat"
}
echo "upset of the 10 x 10 x 1 block by 30 % between sticking faces, 30 increments"
for f in 0 1 2; do
  case $f in 0) what="standard" ;; 1) what="mean dilatation" ;; 2) what="B-bar" ;; esac
  upset_job "upset$f" "$f" "" ""
  run_job "upset$f" "  $what, default card"
  upset_job "upsetw$f" "$f" "MATERIAL,1.0E-12,1,1.0,0.0" ""
  run_job "upsetw$f" "  $what, MATERIAL,1.0E-12,1,1.0,0.0"
  upset_job "upsetu$f" "$f" "MATERIAL,1.0E-12,1,1.0,0.0" "" "$unsym"
  run_job "upsetu$f" "  $what, MATERIAL,1.0E-12,1,1.0,0.0, GAUSS/UNSYM"
done

# The bent plate of general-position triangles (tests/regression/shell_plate_point_load):
# 32 x 32 cells, elastic, a point load at the centre, one increment.
echo "simply supported plate of ITSHL2 triangles under a point load, one increment"
cp "$top/tests/regression/shell_plate_point_load/input/t.t51" "$work/shell.t51"
cp "$top/tests/regression/shell_plate_point_load/input/t.dat" "$work/shell.dat"
cp -r "$top/tests/regression/shell_plate_point_load/input/matlib/." "$work/matlib/"
run_job shell "  its own cards"
