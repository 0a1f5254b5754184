#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages, and the comma-decimal
# locale de_DE.UTF-8 that the locale test of the number edits runs under. Idempotent.
# Waits up to 10 minutes for another process that holds the package lock.
set -euo pipefail
PKGS=(build-essential cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
      libmetis-dev libsuitesparse-dev libmumps-seq-dev libopenblas-dev zlib1g-dev gzip locales lld
      python3)
# The fuzz build (fuzz/run.sh) needs clang with libFuzzer and its OpenMP.
[ "${KOVRAN_FUZZ:-0}" = 1 ] && PKGS+=(clang libclang-rt-dev libomp-dev)
LOCALE=de_DE.UTF-8
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
APT=(apt-get -y -o DPkg::Lock::Timeout=600)
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  if ! $SUDO "${APT[@]}" update; then
    echo "install-deps: apt-get update failed, trying once more"
    sleep 10
    $SUDO "${APT[@]}" update || echo "install-deps: apt-get update failed again; installing from the present lists"
  fi
  $SUDO "${APT[@]}" install "${missing[@]}"
else
  echo "install-deps: all packages present"
fi

# locale -a names it de_DE.utf8.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "install-deps: generating the locale $LOCALE"
  if grep -q "^# *$LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    $SUDO sed -i "s/^# *$LOCALE UTF-8/$LOCALE UTF-8/" /etc/locale.gen
  elif ! grep -q "^$LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$LOCALE UTF-8" | $SUDO tee -a /etc/locale.gen > /dev/null
  fi
  $SUDO locale-gen
fi
