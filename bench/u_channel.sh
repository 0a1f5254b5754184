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
#   MATERIAL=name MODEL=m  the blank's material and model (examples/uchannel/matlib has the
#                      benchmark's mild steel: MILDISO model 5, Swift's law sampled, isotropic;
#                      MILD1 model 1 from its r-values and Swift's law)
#   SPRINGBACK=1       the example's springback block after the drawing, formatted results, and
#                      examples/uchannel/measure.py's theta1, theta2, rho at the end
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
model=${MODEL:-$model} material=${MATERIAL:-$material}
layers=${LAYERS:-2}
integration=""
if [ "$type" = 6 ]; then
  # The blank of hexahedra from z = -t/2 to t/2 (the shells' mid-surface at z = 0), n x 1 x LAYERS.
  python3 - "$work/u.t51" "$n" "$layers" 175 "$w" "$t" "$model" <<'PY'
import sys
out, nx, nz, lx, w, t = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6])
model = int(sys.argv[7])
def node(i, j, k): return 1 + i + (nx + 1) * (j + 2 * k)
s = "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, 1\nBLANK\n%5d    1\nCROSS SECTION, 0\nBEGIN BLANK\n" % model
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
  integration=1
else
  "$sheet" "$type" "$model" "$n" 1 175 "$w" "$t" | sed 's/^SHEET$/BLANK/; s/^BEGIN SHEET$/BEGIN BLANK/' > "$work/u.t51"
fi
cp -r "$top/examples/block/matlib" "$work/"
cp "$top/tests/regression/shell_quad_strip/input/matlib/MAT.mbl" "$work/matlib/"
cp "$top"/examples/uchannel/matlib/*.mbl "$work/matlib/"

# The tools (each radius in FACETS facets) and the job: the U-channel example's writer with the
# benchmark's cards (contact on the faces, the holder a contact tool on its force, no springback).
f=$(echo "$force * 1000 / 2 * $w / 35" | bc -l | xargs printf '%.4f')
opts=(--name "$work/u" --bench "$type" --material "$material" --force "$force" --stroke "$stroke" --steps "$steps"
      --facets "${FACETS:-12}" --card "${CARD:-default}" --mu "${MU:-0.144}" --vkon "${VKON:-0.01}" --imelde "${IMELDE:-2}")
[ -n "${AUTO:-}" ] && opts+=(--bench-auto "$AUTO")
[ -n "${AUTO:-}" ] && [ -n "${THRESH:-}" ] && opts+=(--thresh "$THRESH")
[ -n "${UNSYM:-}" ] && opts+=(--unsym)
[ -n "${BREIB:-}" ] && opts+=(--breib "$BREIB")
[ -n "${NAKLOS:-}" ] && opts+=(--naklos "$NAKLOS")
[ "$type" = 6 ] && opts+=(--formulation "${FORMULATION:-1}")
[ -n "${SPRINGBACK:-}" ] && opts+=(--springback)
python3 "$top/examples/uchannel/make_job.py" "${opts[@]}"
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
[ -n "${SPRINGBACK:-}" ] && python3 "$top/examples/uchannel/measure.py" "$work/u.erg" | sed 's/^/  /'
