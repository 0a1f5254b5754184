#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages. Idempotent.
set -euo pipefail
PKGS=(build-essential cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
      libmetis-dev libsuitesparse-dev libmumps-seq-dev libopenblas-dev zlib1g-dev gzip)
# The fuzz build (fuzz/run.sh) needs clang with libFuzzer and its OpenMP.
[ "${KOVRAN_FUZZ:-0}" = 1 ] && PKGS+=(clang libclang-rt-dev libomp-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -y || true
  $SUDO apt-get install -y "${missing[@]}"
fi
