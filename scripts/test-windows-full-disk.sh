#!/usr/bin/env bash
# Runs the Windows save tests that need a full disk under Wine: a small tmpfs,
# mounted in a mount namespace of this user's own (unshare, no root needed),
# becomes drive T: of the Wine prefix, and the workspace suite's full-drive
# test saves past its end (VELMARCH_TEST_FULL_DRIVE=T:\). The mount is gone
# with the namespace; so is the drive letter at the end. Skips with one line
# where user namespaces are not allowed.
#
#   VELMARCH_WINDOWS_APP_BUILD  build folder  (default: build/windows-app)
#   WINEPREFIX                  Wine prefix   (default: <build folder>/wine-prefix)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="$(cd "${VELMARCH_WINDOWS_APP_BUILD:-build/windows-app}" && pwd)"
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wine-prefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
WINE="$(command -v wine64 || command -v wine || true)"
[ -n "$WINE" ] || { echo "test-windows-full-disk: Wine is missing" >&2; exit 1; }
exe="$BUILD_DIR/bin/velmarch_workspace_tests.exe"
[ -f "$exe" ] || { echo "test-windows-full-disk: $exe is missing (scripts/build-windows.sh)" >&2; exit 1; }
if ! unshare --map-current-user --mount true 2>/dev/null; then
  echo "test-windows-full-disk: user namespaces are not allowed here, the full-disk test is not run"
  exit 0
fi
timeout 300 wineboot -i >/dev/null 2>&1 || { echo "test-windows-full-disk: wineboot failed" >&2; exit 1; }
export WINEPATH="$(winepath -w "$BUILD_DIR/deploy");$(winepath -w "$BUILD_DIR/qt/qt6-mingw-6.4.2/bin")"
for dir in platforms styles tls imageformats iconengines translations; do
  ln -sfn "../deploy/$dir" "$BUILD_DIR/bin/$dir"
done

drive="$BUILD_DIR/full-drive"
letter="$WINEPREFIX/dosdevices/t:"
[ ! -e "$letter" ] && [ ! -L "$letter" ] || [ "$(readlink "$letter")" = "$drive" ] ||
  { echo "test-windows-full-disk: drive T: of $WINEPREFIX is taken" >&2; exit 1; }
mkdir -p "$drive"
ln -sfn "$drive" "$letter"
trap 'rm -f "$letter"' EXIT
# Wine's processes open files themselves, so the one wineserver of the
# prefix may be any; a fresh one is started inside the namespace all the same.
timeout 60 wineserver -k >/dev/null 2>&1 || true
log="$BUILD_DIR/test-full-disk.log"
set +e
unshare --map-current-user --mount bash -c '
  mount -t tmpfs -o size=64k velmarch-full-drive "$1" || exit 97
  VELMARCH_TEST_FULL_DRIVE="T:\\" timeout 600 "$2" "$3" --gtest_color=no --gtest_filter="SaveTest.AFullDrive*"
  code=$?
  timeout 60 wineserver -k >/dev/null 2>&1
  exit $code
' full-disk "$drive" "$WINE" "$exe" 2>&1 | tr -d '\r' >"$log"
code=${PIPESTATUS[0]}
set -e
[ "$code" -ne 97 ] || { echo "test-windows-full-disk: the tmpfs could not be mounted" >&2; exit 1; }
if [ "$code" -eq 0 ] && grep -q '^\[  PASSED  \] 1 test' "$log"; then
  echo "test-windows-full-disk: a save on a full drive T: kept the file and the unsaved state"
  exit 0
fi
echo "test-windows-full-disk: failed (exit $code), see $log" >&2
tail -n 20 "$log" >&2
exit 1
