#!/usr/bin/env bash
# Installs the dependencies, builds the program and runs the example job.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVRAN_TESTS=OFF
cmake --build "$top/build" --target kovran
"$top/build/kovran" -v
work="$top/build/example-run"
rm -rf "$work" && mkdir -p "$work" && cp -r "$top/examples/block/." "$work/"
cd "$work"
# Two threads are asked for; without OMP_NUM_THREADS a machine with more than 64
# processors would refuse the run (status 17).
export OMP_NUM_THREADS=${OMP_NUM_THREADS:-2}
status=0
"$top/build/kovran" -j block -c 2 || status=$?
echo "kovran ended with status $status; outputs in $work, result files in $work/block.erg"
exit $status
