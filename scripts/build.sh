#!/usr/bin/env bash
# Configures and builds Velmarch through its CMake presets.
#
#   scripts/build.sh          Release into build/ (preset linux-release)
#   scripts/build.sh asan     Debug with AddressSanitizer, UndefinedBehaviorSanitizer
#                             and -Werror into build/asan/ (preset linux-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-release}" in
  release) preset=linux-release ;;
  asan) preset=linux-asan ;;
  *) echo "usage: scripts/build.sh [release|asan]" >&2; exit 2 ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
