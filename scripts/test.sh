#!/usr/bin/env bash
# Installs what is missing, builds Velmarch and runs every test: the Release
# build, then the whole suite again in the sanitizer build (AddressSanitizer,
# UndefinedBehaviorSanitizer, warnings as errors), then the OS layer's
# Windows half under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"

bash scripts/build.sh release
ctest --preset linux-release -j "$jobs"

bash scripts/build.sh asan
ctest --preset linux-asan -j "$jobs"

bash scripts/test-windows.sh
