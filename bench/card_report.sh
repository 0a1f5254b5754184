#!/usr/bin/env bash
# Iterations of the forming regression cases and the examples with their own cards and
# with the card recommended for forming jobs (the full plastic weight
# "MATERIAL,1.0E-10,1,1.0,0.0" after the TIME STEP card of every block and the secant line
# search "WITH LINE SEARCH / 4 3" in place of "WITHOUT LINE SEARCH"). Every new-start job of
# a case (its args or run lines without -r) runs once per card on THREADS threads; per job
# and card: the exit status, increments, Newton iterations (total, mean and largest per
# increment), contact iterations, the increments accepted at the contact-iteration limit
# and the wall time. Iteration counts do not depend on the machine; wall times count only
# on a quiet one.
#
#   bench/card_report.sh [threads] [case ...]     default 1, every case whose job has contact
#   KOVRAN=path/to/kovran (default build/kovran)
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
       { print }
       /^TIME STEP/ { getline; print; print "MATERIAL,1.0E-10,1,1.0,0.0"; print "---" }' "$1" > "$2"
}

report() {  # label, listing, status, seconds
  awk -v label="$1" -v status="$3" -v wall="$4" '
    /ANZAHL DER INNEREN ITERATIONEN FUER DAS INKREMENT/ { n = $(NF - 2); total = $NF; ++inc; if (n > mx) mx = n }
    /ANZAHL DER KONTAKT-ITERATIONEN FUER DAS INKREMENT/ { contact = $NF }
    /INKREMENTE MIT NICHT ERFUELLTEM KONTAKTKRITERIUM/ { limit = $NF }
    END { printf "  %-34s status %d, %4d increments, Newton %5d (mean %5.2f, largest %3d), contact %4d, at the limit %d, %.1f s\n",
                 label, status, inc, total, inc ? total / inc : 0, mx, contact, limit, wall }' "$2"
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
    for f in "$dir"/"$j".t5? "$dir/$j.sig"; do [ -e "$f" ] && cp "$f" "$dir/${j}_rec.${f##*.}"; done
    for card in own rec; do
      name=$j; [ $card = rec ] && name=${j}_rec
      args=(-j "$name" -c "$threads")
      [ -d "$dir/matlib" ] && args+=(-mab matlib)
      t0=$(date +%s.%N)
      set +e
      (cd "$dir" && OMP_NUM_THREADS=$threads "$kovran" "${args[@]}" > /dev/null 2>&1)
      status=$?
      set -e
      t1=$(date +%s.%N)
      report "$j, $([ $card = own ] && echo 'its own cards' || echo 'recommended card')" "$dir/$name.out" "$status" "$(echo "$t1 - $t0" | bc)"
    done
  done
done
