#!/usr/bin/env bash
# Installs the Debian 12 packages Velmarch needs to build, run and test.
# Safe to run again: only missing packages are installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  diffutils patch fonts-liberation xvfb xauth qt6-translations-l10n python3
  # Korean, and Chinese and Japanese, drawn as letters rather than boxes (the
  # window tests photograph every language).
  fonts-nanum fonts-wqy-microhei
  openssl
  g++-mingw-w64-x86-64-posix wine wine64 nsis googletest
  desktop-file-utils appstream dpkg-dev man-db gzip xdotool
)
# The fuzz targets (scripts/fuzz-preferences.sh) need clang and its libFuzzer.
if [ "${1:-}" = "--fuzz" ]; then PACKAGES+=(clang libclang-rt-dev); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
