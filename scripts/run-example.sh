#!/usr/bin/env bash
# Installs the dependencies, builds the program and runs an example job: the one named
# (a folder of examples/), or the block.
#   scripts/run-example.sh [NAME]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-block}
case "$name" in
  */* | .* | "") echo "no example named '$name'" >&2; exit 2 ;;
esac
if [ ! -f "$top/examples/$name/$name.dat" ]; then
  echo "no example named '$name' (examples/$name/$name.dat)" >&2
  exit 2
fi
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVRAN_TESTS=OFF
cmake --build "$top/build" --target kovran
"$top/build/kovran" -v
work="$top/build/example-run"
rm -rf "$work" && mkdir -p "$work" && cp -r "$top/examples/$name/." "$work/"
cd "$work"
# Two threads are asked for; without OMP_NUM_THREADS a machine with more than 64
# processors would refuse the run (status 17).
export OMP_NUM_THREADS=${OMP_NUM_THREADS:-2}
status=0
"$top/build/kovran" -j "$name" -c 2 || status=$?
echo "kovran ended with status $status; outputs in $work, result files in $work/$name.erg"
exit $status
