#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 against the Qt for 64-bit Windows
# (see scripts/windows-qt.sh for where it is looked for), in Release, into
# build/windows-app/: velmarch.exe, velmarch-diff.exe and the test suites in
# bin/, then gathers the folder that runs on its own, deploy/, through the
# CMake install rules (packaging/CMakeLists.txt), strips the debug sections
# of its programs and libraries, and packs it into the installer
# velmarch-setup.exe (packaging/velmarch.nsi). Installs nothing on the
# machine: scripts/install-deps.sh does.
#
#   VELMARCH_WINDOWS_APP_BUILD  build folder (default: build/windows-app)
#   VELMARCH_JOBS               parallel build jobs (default: all processors)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/windows-qt.sh

BUILD_DIR="${VELMARCH_WINDOWS_APP_BUILD:-build/windows-app}"
if ! find_windows_qt; then
  echo "build-windows: no Qt for Windows (../shared/windows-qt/qt6-mingw-6.4.2.tar.xz); set VELMARCH_WINDOWS_QT" >&2
  exit 1
fi
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
QT_PREFIX="$(unpack_windows_qt "$BUILD_DIR/qt")"

# The tests are listed for ctest only when it runs them (they are run under
# Wine by scripts/test-windows-app.sh), so nothing runs while building.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$QT_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$BUILD_DIR/deploy" \
  -DVELMARCH_BUILD_BENCH=OFF \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$BUILD_DIR" -j "${VELMARCH_JOBS:-$(nproc)}"

rm -rf "$BUILD_DIR/deploy"
cmake --install "$BUILD_DIR" --component program >/dev/null
# The mingw and Qt libraries carry their debug sections (libstdc++-6.dll is
# 23 MB with them, 4 MB without): the installed program needs none.
find "$BUILD_DIR/deploy" -type f \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-debug {} +
echo "build-windows: $BUILD_DIR/deploy holds $(find "$BUILD_DIR/deploy" -type f | wc -l) files, $(du -sk "$BUILD_DIR/deploy" | cut -f1) KiB"

rm -f "$BUILD_DIR/velmarch-setup.exe"
makensis -V2 -DPAYLOAD_DIR="$BUILD_DIR/deploy" -DOUTFILE="$BUILD_DIR/velmarch-setup.exe" packaging/velmarch.nsi
echo "build-windows: $BUILD_DIR/velmarch-setup.exe ($(( $(stat -c %s "$BUILD_DIR/velmarch-setup.exe") / 1024 )) KiB)"
