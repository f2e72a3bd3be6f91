#!/usr/bin/env bash
# Builds the OS layer (platform/) and its tests for 64-bit Windows with
# mingw-w64 and runs them under Wine. Installs nothing: scripts/install-deps.sh
# does. Runs headless (console program, no display needed).
#
#   VELMARCH_WINDOWS_BUILD  build folder      (default: build/windows)
#   WINEPREFIX              Wine prefix       (default: build/wine-prefix)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${VELMARCH_WINDOWS_BUILD:-build/windows}"
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wine-prefix}"
export WINEDEBUG=-all
# Skip the Mono and Gecko installers Wine would offer for a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

WINE="$(command -v wine64 || command -v wine || true)"
if ! command -v x86_64-w64-mingw32-g++ >/dev/null || [ -z "$WINE" ]; then
  echo "test-windows: mingw-w64 or Wine is missing; run scripts/install-deps.sh" >&2
  exit 1
fi

cmake -S platform -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

TESTS="$BUILD_DIR/bin/velmarch_platform_tests.exe"
mkdir -p "$(dirname "$WINEPREFIX")"
start=$(date +%s)
# A new prefix is created here (about 10-20 s the first time).
timeout 300 wineboot -i >/dev/null 2>&1 || { echo "test-windows: wineboot failed" >&2; exit 1; }
echo "test-windows: Wine prefix ready in $(( $(date +%s) - start )) s"

status=0
echo "test-windows: all tests (system language English)"
LC_ALL=C VELMARCH_EXPECT_UI_LANGUAGE=en timeout 300 "$WINE" "$TESTS" || status=1
# The same language check with a known system language (Wine takes it from LC_ALL).
echo "test-windows: system language German"
LC_ALL=de_DE.UTF-8 VELMARCH_EXPECT_UI_LANGUAGE=de timeout 300 "$WINE" "$TESTS" UiLanguage_System || status=1

timeout 60 wineserver -k >/dev/null 2>&1 || true
if [ "$status" -ne 0 ]; then
  echo "test-windows: FAILED" >&2
fi
exit "$status"
