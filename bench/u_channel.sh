#!/usr/bin/env bash
# The plane-strain U-channel of the NUMISHEET'93 benchmark as a whole forming job, half
# model: a punch of half-width 25 and radius 5, a die opening of half-width 26 and radius 5,
# a blank holder over the flange, the blank 175 x W x 0.78 mm (half of 350 mm, W wide, held
# across its width: plane strain) of N shells along its length (bench_shell_sheet), the
# example's steel STEEL4 (model 4; for IQSHL1 model 1 with STEEL4's curve in the plastic work,
# the law of regression case shell_quad_strip; not the benchmark's Swift law), Coulomb
# friction 0.144 on every tool. Block 1 brings the holder down and switches it to its force, block 2 draws the
# punch STROKE mm deep in STEPS increments, the holder held at its force. The holder force
# FORCE (kN) is the benchmark's, on the full 35 mm width of both flanges: the half model's
# flange of W mm carries FORCE * 1000 / 2 * W / 35. Prints the run's exit status, the
# increments, the Newton and contact iterations (total, mean, largest per increment), the
# increments at the contact-iteration limit, the last punch force and holder travel, and the
# wall time.
#
#   bench/u_channel.sh [type] [force kN] [stroke mm] [steps] [threads]   default 3 2.45 70 280 1
#     type 3 ITSHL2 (face-node triangles, model 4), 1 IQSHL1 (model 1), 6 IHEXA1 (eight-node
#     hexahedra of model 4 in the mean-dilatation formulation, LAYERS through the thickness)
#   KOVRAN=path/to/kovran, SHEET=path/to/bench_shell_sheet (defaults in build/, build/bench/)
#   CARD=recommended   the full plastic weight and the secant line search (default: the
#                      MATERIAL card's defaults and no line search); CARD=full the full weight
#                      without the line search
#   KEEP=1             keep the work directory (its path is printed)
#   AUTO="min max"     the drawing block's automatic step control by iteration counts (mode 1)
#                      between MIN and MAX mm, starting at STROKE / STEPS, at most 5000 increments
#   THRESH="us os ua oa"  with AUTO: the control's lower and upper thresholds of the Newton
#                      iterations of the first contact iteration and of the contact iterations
#   MU=mu              the Coulomb coefficient on every tool (default 0.144)
#   BREIB=b            the friction card's second factor (the friction forces' derivative by the
#                      normal force; default the card's 0)
#   UNSYM=1            GAUSS/UNSYM in place of CHOLESKY (the whole unsymmetric tangent)
#   NAKLOS=p           the release card's adhesion stress (default the card's 0.1)
#   VKON=v             the friction card's regularising speed on every tool (default 0.01)
#   N=n                elements along the blank (default 350, 0.5 mm each)
#   LAYERS=n           hexahedra through the thickness (type 6; default 2)
#   FORMULATION=f      the hexahedra's ELEMENT INTEGRATION formulation (type 6; default 1, mean
#                      dilatation; 0 standard, 2 B-bar)
#   FACETS=k           facets per tool radius (default 12; examples/uchannel takes 48)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-3}
force=${2:-2.45}
stroke=${3:-70}
steps=${4:-280}
threads=${5:-1}
kovran=${KOVRAN:-$top/build/kovran}
sheet=${SHEET:-$top/build/bench/bench_shell_sheet}
[ "$type" = 6 ] || [ -x "$sheet" ] || { echo "no $sheet: build with -DKOVRAN_BENCH=ON" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kovran-uchannel.XXXXXX")
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
w=1.0 t=0.78 n=${N:-350}
model=4 material=STEEL4
[ "$type" = 1 ] && model=1 material=MAT
layers=${LAYERS:-2}
integration=""
if [ "$type" = 6 ]; then
  # The blank of hexahedra from z = -t/2 to t/2 (the shells' mid-surface at z = 0), n x 1 x LAYERS.
  python3 - "$work/u.t51" "$n" "$layers" 175 "$w" "$t" <<'PY'
import sys
out, nx, nz, lx, w, t = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6])
def node(i, j, k): return 1 + i + (nx + 1) * (j + 2 * k)
s = "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, 1\nBLANK\n    4    1\nCROSS SECTION, 0\nBEGIN BLANK\n"
s += "COORDINATES\n%d,\nLISTED\n" % ((nx + 1) * 2 * (nz + 1))
for k in range(nz + 1):
    for j in range(2):
        for i in range(nx + 1):
            s += "%d %.6f %.6f %.6f\n" % (node(i, j, k), lx * i / nx, w * j, -t / 2 + t * k / nz)
s += "CONNECTIVITIES\n%d,\nLISTED\n" % (nx * nz)
e = 0
for k in range(nz):
    for i in range(nx):
        e += 1
        c = [node(i, 0, k), node(i + 1, 0, k), node(i + 1, 1, k), node(i, 1, k)]
        c += [node(i, 0, k + 1), node(i + 1, 0, k + 1), node(i + 1, 1, k + 1), node(i, 1, k + 1)]
        s += "%d 6 %s\n" % (e, " ".join(map(str, c)))
s += "END\n"
open(out, "w").write(s)
PY
  integration=$'ELEMENT INTEGRATION, 0, , '"${FORMULATION:-1}"$'\n---\n'
else
  "$sheet" "$type" "$model" "$n" 1 175 "$w" "$t" | sed 's/^SHEET$/BLANK/; s/^BEGIN SHEET$/BEGIN BLANK/' > "$work/u.t51"
fi
cp -r "$top/examples/block/matlib" "$work/"
cp "$top/tests/regression/shell_quad_strip/input/matlib/MAT.mbl" "$work/matlib/"

# Tools: profiles in x-z extruded over y from -1 to W + 1, each a strip of quadrilaterals
# listed along the profile as the strip example's tools are (their normals face the blank).
python3 - "$work/u.t52" "$t" "$w" "${FACETS:-12}" <<'PY'
import math, sys
out, t, w, facets = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
def arc(cx, cz, r, a0, a1, k=facets):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / k)), cz + r * math.sin(math.radians(a0 + (a1 - a0) * i / k))) for i in range(k + 1)]
h = t / 2
die = [(26.0, -100.0)] + arc(31.0, -h - 5.0, 5.0, 180.0, 90.0) + [(185.0, -h)]
zp = h + 0.1
punch = [(25.0, 100.0)] + arc(20.0, zp + 5.0, 5.0, 0.0, -90.0) + [(-1.0, zp)]
holder = [(185.0, h + 0.5), (31.0, h + 0.5)]
s = "GEOMETRY OF RIGID BODIES\n"
for name, prof in (("DIE", die), ("PUNCH", punch), ("HOLDER", holder)):
    s += "BEGIN %s\nCOORDINATES\n%d\nLISTED\n" % (name, 2 * len(prof))
    for i, (x, z) in enumerate(prof):
        s += "%d %.6f %.6f %.6f\n%d %.6f %.6f %.6f\n" % (2 * i + 1, x, -1.0, z, 2 * i + 2, x, w + 1.0, z)
    s += "CONNECTIVITIES\n%d\nLISTED\n" % (len(prof) - 1)
    for i in range(len(prof) - 1):
        a = 2 * i + 1
        s += "%d 2 %d %d %d %d\n" % (i + 1, a, a + 2, a + 3, a + 1)
    s += "END\n"
open(out, "w").write(s)
PY

f=$(echo "$force * 1000 / 2 * $w / 35" | bc -l | xargs printf '%.4f')
dt=$(echo "$stroke / $steps" | bc -l | xargs printf '%.6f')
mu=${MU:-0.144}
release="RELEASE, 0"
[ -n "${NAKLOS:-}" ] && release=$'RELEASE, 1\n'"$NAKLOS"
solver=$'EQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---'
[ -n "${UNSYM:-}" ] && solver=$'EQUATION SOLVER\nGAUSS/UNSYM\nCOMPACT,2\nCONDITION NUMBER\n---'
timestep="TIME STEP, $dt" nsteps=$steps
if [ -n "${AUTO:-}" ]; then
  read -r dmin dmax <<<"$AUTO"
  timestep=$(printf 'TIME STEP, %s, 1\n%s, %s, %s' "$dt" "$dmin" "$dmax" "$stroke")
  [ -n "${THRESH:-}" ] && timestep="$timestep, 1.5, $(echo $THRESH | sed 's/ /, /g')"
  nsteps=5000
fi
mat="" ls="WITHOUT LINE SEARCH"
if [ "${CARD:-}" = recommended ]; then mat=$'MATERIAL,1.0E-10,1,1.0,0.0\n---\n'; ls=$'WITH LINE SEARCH\n    4    3'; fi
if [ "${CARD:-}" = full ]; then mat=$'MATERIAL,1.0E-10,1,1.0,0.0\n---\n'; fi
cat > "$work/u.dat" <<EOF2
TITLE
U-channel, plane strain
--------------------
TYPE OF ANALYSIS
ANALYSIS
NEWSTART
WITH CONTACT
WITHOUT PROJECTED LINES
ELEMENT VARIABLES IN-CORE
--------------------
MATERIAL LIBRARY, 1
    1, $material
------
POST DATA, -2, 9
XYPLOT, 2
PUNCH
HOLDER
------
RESTART DATA, 2
---
$integration--------------------
NUMBER OF INCREMENTS, 2
---
$solver
ITERATION CONTROL
    1   60
FORCE
RELATIVE
0.0001
NEWTON
$ls
---
CONTACT
CONTROL, 1
${IMELDE:-2}, 10, 0.25
$release
CONSTRAIN, 1
0.01, 90., 269.
---
FRICTION, 3, 1${BREIB:+, 0., $BREIB}
DIE
$mu, ${VKON:-0.01}
PUNCH
$mu, ${VKON:-0.01}
HOLDER
$mu, ${VKON:-0.01}
---
TOOL CONTROL
UNLOADING, 0
INITIAL MOVEMENT, 0
VELOCITY/LOADS, 0.001, 3
DIE
0, 0, 0, 0
PUNCH
0, 0, 0, 0
HOLDER
4, 0, 0, -$f
---
BOUNDARY CONDITIONS, 3
BLANK (0., , )
R
0.
BLANK (, 0., )
,R
0., 0.
BLANK (, $w, )
,R
0., 0.
---
POST INCREMENT, 0, 0., 1., 1
---
RESTART INCREMENT, 0, 0., 0, 0, 0., 1
---
TIME STEP, 0.25
---
$mat------
NUMBER OF INCREMENTS, $nsteps
---
FRICTION, 0
---
TOOL CONTROL
UNLOADING, 0
INITIAL MOVEMENT, 0
VELOCITY/LOADS, 0.001, 3
DIE
0, 0, 0, 0
PUNCH
0, 0, 0, -1
HOLDER
1, 0, 0, -$f, 0, 1
---
POST INCREMENT, 0, 0., 10., 1
---
$timestep
---
$mat------
EOF2
echo "U-channel: type $type${integration:+ (formulation ${FORMULATION:-1}, $layers layers)}, holder $force kN ($f N on the model's flange), stroke $stroke mm in $steps increments, $threads threads, card ${CARD:-default}${AUTO:+, automatic steps $AUTO}; load $(cut -d' ' -f1-3 /proc/loadavg)"
t0=$(date +%s.%N)
set +e
(cd "$work" && OMP_NUM_THREADS=$threads "$kovran" -j u -mab matlib -c "$threads" > /dev/null 2>&1)
status=$?
set -e
t1=$(date +%s.%N)
awk -v status=$status -v wall="$(echo "$t1 - $t0" | bc)" '
  /ANZAHL DER INNEREN ITERATIONEN FUER DAS INKREMENT/ { n = $(NF - 2); total = $NF; ++inc; if (n > mx) mx = n }
  /ANZAHL DER KONTAKT-ITERATIONEN FUER DAS INKREMENT/ { c = $(NF - 2); contact = $NF; if (c > cmx) cmx = c }
  /INKREMENTE MIT NICHT ERFUELLTEM KONTAKTKRITERIUM/ { limit = $NF }
  /^ STARRER KOERPER  / { tool = $3 }
  /^ LAST / && tool == "PUNCH" { punch = $NF }
  /^ GESAMTER VORSCHUB/ && tool == "HOLDER" { holder = $NF }
  END { printf "status %d, %d increments, Newton %d (mean %.2f, largest %d), contact %d (largest %d), at the contact limit %d, punch force %s, holder travel %s, %.1f s\n",
               status, inc, total, inc ? total / inc : 0, mx, contact, cmx, limit, punch, holder, wall }' "$work/u.out"
tail -3 "$work/u.inf" | sed 's/^/  .inf: /'
