#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (build-fuzz/) and fuzzes each
# target for SECONDS (default 600), one after the other.
#   fuzz/run.sh [SECONDS] [TARGET ...]      targets: the stems of fuzz/*_fuzz.cpp
# New inputs go to build-fuzz/corpus/<target>/, crashes to build-fuzz/findings/<target>/,
# the log of each run to build-fuzz/fuzz_<target>.log. An input that runs longer than 60 s
# (a whole restart run under the sanitizers on a loaded machine takes 10-45 s) is a hang.
# FUZZ_FLAGS adds libFuzzer options, e.g. "-fork=2 -ignore_crashes=1": two fuzzing
# processes that go on after a finding (each finding's input still in findings/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-600}
[ $# -gt 0 ] && shift
[ -x "$(command -v clang++)" ] || KOVRAN_FUZZ=1 "$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKOVRAN_FUZZ=ON -DKOVRAN_TESTS=OFF >/dev/null
ninja -C "$root/build-fuzz" -j3
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/fuzz/*_fuzz.cpp; do b=$(basename "$f" .cpp); targets+=("${b%_fuzz}"); done
fi
for t in "${targets[@]}"; do
  mkdir -p "$root/build-fuzz/corpus/$t" "$root/build-fuzz/findings/$t"
  echo "== $t: $secs s"
  "$root/build-fuzz/fuzz/fuzz_$t" -max_total_time="$secs" -timeout=60 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$root/build-fuzz/findings/$t/" ${FUZZ_FLAGS:-} "$root/build-fuzz/corpus/$t" "$root/fuzz/corpus/$t" \
    >"$root/build-fuzz/fuzz_$t.log" 2>&1 || echo "   $t stopped with a finding: see build-fuzz/findings/$t/"
  grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)" "$root/build-fuzz/fuzz_$t.log" || true
done
