#!/usr/bin/env bash
# Installs the dependencies, builds the program and its tests and runs every test.
# KOVRAN_SANITIZE=1 builds and runs them under AddressSanitizer and UBSan, with the
# bounds checks of the checked build (KOVRAN_CHECKED) on.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="$top/build-tests"
extra=()
if [ "${KOVRAN_SANITIZE:-0}" = 1 ]; then
  build="$top/build-asan"
  extra+=(-DKOVRAN_SANITIZE=ON -DKOVRAN_CHECKED=ON)
  # A finding ends the process with status 86, which the program never uses, so a test
  # of the binary's own exit status cannot take it for a planned stop.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:exitcode=86}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:exitcode=86}
fi
# The benchmarks' sources are compiled for their errors (not built or run), so they
# cannot rot; a build for figures configures -DKOVRAN_BENCH=ON without the check. Line
# tables only keep the build near 1 GB of disk (a backtrace still names files and lines).
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVRAN_BENCH=ON \
  -DKOVRAN_BENCH_CHECK_ONLY=ON -DKOVRAN_LINE_DEBUG=ON "${extra[@]}"
cmake --build "$build"
jobs=$(nproc)
ctest --test-dir "$build" --output-on-failure -j "$jobs"
