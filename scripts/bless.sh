#!/usr/bin/env bash
# Re-blesses regression cases from a run of the current program:
#   scripts/bless.sh <case>...     the folders tests/regression/<case>/
#   scripts/bless.sh --all         every case
# Builds kovran and the case runner in build/ (or $KOVRAN_BUILD_DIR), rewrites each case's
# blessed/ from its first thread run and checks the other thread runs against it. Review
# the result with `git diff tests/regression` as you would review code.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KOVRAN_BUILD_DIR:-$top/build}
if [ $# -eq 0 ]; then
  echo "usage: scripts/bless.sh <case>... | --all" >&2
  exit 2
fi
cases=()
if [ "$1" = --all ]; then
  for d in "$top"/tests/regression/*/; do
    [ -f "$d/case.cfg" ] && cases+=("$(basename "$d")")
  done
else
  cases=("$@")
fi
for c in "${cases[@]}"; do
  if [ ! -f "$top/tests/regression/$c/case.cfg" ]; then
    echo "no case tests/regression/$c/case.cfg" >&2
    exit 2
  fi
done
[ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target kovran kovran_regression
status=0
for c in "${cases[@]}"; do
  "$build/tests/kovran_regression" --bless "$top/tests/regression/$c" || status=1
done
git -C "$top" status --short -- tests/regression
exit $status
