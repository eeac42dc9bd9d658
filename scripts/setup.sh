#!/usr/bin/env bash
# Installs what building and testing KOVA needs on a Debian machine. Safe to re-run.
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libhwy-dev
          ocl-icd-opencl-dev opencl-headers pocl-opencl-icd clinfo
          ninja-build
          libcairo2-dev fonts-dejavu-core  # the library window's drawing layer and its font
          clang libclang-rt-dev)  # clang and its libFuzzer runtime: the preset reader's fuzz target
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present" >&2
fi
