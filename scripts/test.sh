#!/usr/bin/env bash
# Installs what is missing, builds Velmarch and runs every test: the Release
# build, then the whole suite again in the sanitizer build (AddressSanitizer,
# UndefinedBehaviorSanitizer, warnings as errors), then the OS layer's
# Windows half under Wine, the Windows program (built with the shared Qt for
# Windows, its suites under Wine, its installer installed and used), and the
# Debian package, installed and used.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"

bash scripts/build.sh release
ctest --preset linux-release -j "$jobs"
# The workspace, document and window suites again with the program's pool
# held to one thread: no pool task may wait for a thread that cannot start.
VELMARCH_POOL_THREADS=1 ctest --preset linux-release -j "$jobs" -R '^(workspace|window)\.'

bash scripts/build.sh asan
ctest --preset linux-asan -j "$jobs"

bash scripts/test-windows.sh

bash scripts/test-deb.sh

. scripts/windows-qt.sh
if find_windows_qt; then
  bash scripts/build-windows.sh
  bash scripts/test-windows-app.sh
  bash scripts/test-windows-full-disk.sh
  version="$(sed -n 's/^project(Velmarch VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
  bash packaging/check-installer.sh build/windows-app build/windows-app/generated/velmarch.rc "$version" \
    build/windows-app/deploy
else
  echo "test: no Qt for Windows in ../shared/windows-qt/ (or VELMARCH_WINDOWS_QT): the Windows program is not built or tested"
fi
