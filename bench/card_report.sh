#!/usr/bin/env bash
# Iterations of the forming regression cases and the examples with their own cards and
# with the card recommended for forming jobs (the full plastic weight
# "MATERIAL,1.0E-10,1,1.0,0.0" after the TIME STEP card, and its data card, of every block
# and the secant line search "WITH LINE SEARCH / 4 3" in place of "WITHOUT LINE SEARCH").
# Every new-start job of a case (its args or run lines without -r) runs once per card on
# THREADS threads; per job and card: the exit status, increments, Newton iterations (total,
# mean and largest per increment), contact iterations, the increments accepted at the
# contact-iteration limit and the wall time. Iteration counts do not depend on the machine;
# wall times count only on a quiet one.
# With BREIB=1 a third card runs: the recommended one with the friction forces' derivative
# by the normal forces in the tangent (BREIB 1 on every friction card that gives friction,
# the job's coefficients and other fields kept) and the unsymmetric solve (GAUSS/UNSYM in
# place of the job's equation-solver blocks, or in its first block when it has none: the
# term is unsymmetric, and the only unsymmetric factorisation is the vendor layer's LU,
# also for jobs of the own sparse solver). A job with the PCG method or a friction card in
# fixed columns is skipped for it. Its rows also give the increments repeated by the error
# reaction and each tool's force along its direction at the end and its largest value.
#
#   bench/card_report.sh [threads] [case ...]     default 1, every case whose job has contact
#   KOVRAN=path/to/kovran (default build/kovran), BREIB=1 (the third card)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
threads=${1:-1}
shift || true
kovran=${KOVRAN:-$top/build/kovran}
work=$(mktemp -d "${TMPDIR:-/tmp}/kovran-cards.XXXXXX")
trap 'rm -rf "$work"' EXIT
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for c in "$top"/tests/regression/*/; do
    c=$(basename "$c")
    grep -qs "^WITH CONTACT" "$top/tests/regression/$c/input/"*.dat && cases+=("$c")
  done
  cases+=(example:strip)
fi

recommended() {  # job file in, job file out
  # A MATERIAL card of the job's own gives way to the recommended one.
  awk '/^MATERIAL *,/ { getline; if ($0 != "---") print; next }
       /^WITHOUT LINE SEARCH$/ { print "WITH LINE SEARCH"; print "    4    3"; next }
       # The TIME STEP card with its data cards (automatic steps have one) up to its "---".
       /^TIME STEP/ { print; while ((getline l) > 0 && l != "---") print l
                      print "---"; print "MATERIAL,1.0E-10,1,1.0,0.0"; print "---"; next }
       { print }' "$1" > "$2"
}

unsym_block='EQUATION SOLVER
GAUSS/UNSYM
COMPACT,2
CONDITION NUMBER
---'

# The recommended job in, the job with BREIB 1 and GAUSS/UNSYM out; fails (status 1, the
# reason on stderr) for a job it cannot take.
friction_derivative() {  # job file in, job file out
  awk -v unsym="$unsym_block" '
    function skip(why) { print why > "/dev/stderr"; bad = 1; exit 1 }
    # A friction keyword card that gives friction (NBLOCK > 0): BREIB, its fourth field, 1.
    /^(FRICTION|REIBUNG)/ {
      if (index($0, ",") == 0) { if ($0 ~ /^(FRICTION|REIBUNG) *$/) { print; next } skip("friction card in fixed columns") }
      n = split($0, f, ",")
      if (f[2] + 0 > 0) {
        for (i = n + 1; i <= 5; ++i) f[i] = ""
        if (n < 5) n = 5
        f[5] = " 1.0"
        line = f[1]; for (i = 2; i <= n; ++i) line = line "," f[i]
        print line; next
      }
    }
    /^(EQUATION SOLVER|GLEICHUNGSLOESER)/ {
      while ((getline l) > 0 && l != "---")
        if (l ~ /^(WITH PCG-METHOD|MIT PCG-VERFAHREN)/) skip("PCG method")
      print unsym; solver = 1; next
    }
    { print }
    END { if (!bad) exit solver ? 0 : 2 }' "$1" > "$2.tmp" || {
    [ $? -eq 2 ] || return 1
    # A job without a solver block gets one at the start of its first block.
    awk -v unsym="$unsym_block" '{ print } /^NUMBER OF INCREMENTS/ && !seen++ { getline l; print l; print unsym }' "$2.tmp" > "$2"
    rm -f "$2.tmp"
    return 0
  }
  mv "$2.tmp" "$2"
}

# The job's geometry files and signal file under another job name.
inputs_as() {  # folder, job, new job
  local f
  for f in "$1/$2".t5? "$1/$2.sig"; do
    [ -e "$f" ] && cp "$f" "$1/$3.${f##*.}"
  done
  return 0
}

report() {  # label, listing, status, seconds
  awk -v label="$1" -v status="$3" -v wall="$4" -v extra="${BREIB:-}" '
    /ANZAHL DER INNEREN ITERATIONEN FUER DAS INKREMENT/ { n = $(NF - 2); total = $NF; ++inc; if (n > mx) mx = n }
    /ANZAHL DER KONTAKT-ITERATIONEN FUER DAS INKREMENT/ { contact = $NF }
    /INKREMENTE MIT NICHT ERFUELLTEM KONTAKTKRITERIUM/ { limit = $NF }
    /^ DAS INKREMENT +[0-9]+ WIRD .*WIEDERHOLT/ { ++repeated }
    /^ STARRER KOERPER / { tool = $3 }
    /^ BEWEGUNGSRICHTUNG DES WERKZEUGES/ { dx = $(NF - 2); dy = $(NF - 1); dz = $NF }
    /^ LAST / && tool != "" {
      force[tool] = dx * $(NF - 2) + dy * $(NF - 1) + dz * $NF
      if (!(tool in order)) order[tool] = ++ntools
      if (force[tool] * force[tool] > big[tool] * big[tool]) big[tool] = force[tool]
      tool = ""
    }
    END { printf "  %-34s status %d, %4d increments, Newton %5d (mean %5.2f, largest %3d), contact %4d, at the limit %d, %.1f s\n",
                 label, status, inc, total, inc ? total / inc : 0, mx, contact, limit, wall
          if (extra == 1) {
            line = ""
            for (t in order) name[order[t]] = t
            for (k = 1; k <= ntools; ++k) line = line sprintf(" %s %.2f (%.2f)", name[k], force[name[k]], big[name[k]])
            printf "  %-34s repeated %d; tool forces at the end (largest):%s\n", "", repeated, line
          }
        }' "$2"
}

echo "kovran $kovran; threads $threads; load $(cut -d' ' -f1-3 /proc/loadavg)"
for c in "${cases[@]}"; do
  dir="$work/$c"
  mkdir -p "$dir"
  jobs=()
  if [[ $c == example:* ]]; then
    ex=${c#example:}
    cp -r "$top/examples/$ex/." "$dir/"
    jobs=("$ex")
  else
    cfg="$top/tests/regression/$c/case.cfg"
    while read -r in; do cp -r "$top/tests/regression/$c/$in/." "$dir/"; done < <(sed -n 's/^input = //p' "$cfg")
    while read -r line; do
      [[ $line == *" -r "* ]] && continue
      j=$(sed -n 's/.*-j \([^ ]*\).*/\1/p' <<< "$line")
      [ -n "$j" ] && [ -f "$dir/$j.dat" ] && jobs+=("$j")
    done < <(sed -n 's/^args = //p; s/^run = //p' "$cfg")
  fi
  echo "$c"
  for j in $(printf '%s\n' "${jobs[@]}" | awk '!seen[$0]++'); do
    recommended "$dir/$j.dat" "$dir/${j}_rec.dat"
    inputs_as "$dir" "$j" "${j}_rec"
    cards=(own rec)
    if [ "${BREIB:-}" = 1 ]; then
      if why=$(friction_derivative "$dir/${j}_rec.dat" "$dir/${j}_unsym.dat" 2>&1); then
        inputs_as "$dir" "$j" "${j}_unsym"
        cards+=(unsym)
      else
        echo "  $j, with BREIB 1 and GAUSS/UNSYM: skipped ($why)"
      fi
    fi
    for card in "${cards[@]}"; do
      name=$j; [ $card = rec ] && name=${j}_rec; [ $card = unsym ] && name=${j}_unsym
      args=(-j "$name" -c "$threads")
      [ -d "$dir/matlib" ] && args+=(-mab matlib)
      t0=$(date +%s.%N)
      set +e
      (cd "$dir" && OMP_NUM_THREADS=$threads "$kovran" "${args[@]}" > /dev/null 2>&1)
      status=$?
      set -e
      t1=$(date +%s.%N)
      case $card in own) what='its own cards' ;; rec) what='recommended card' ;; unsym) what='recommended, BREIB 1, GAUSS/UNSYM' ;; esac
      report "$j, $what" "$dir/$name.out" "$status" "$(echo "$t1 - $t0" | bc)"
    done
  done
done
