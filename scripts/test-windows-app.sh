#!/usr/bin/env bash
# Runs the Windows program's test suites (built by scripts/build-windows.sh)
# under Wine with Qt's offscreen platform, headless. A test that cannot run
# under Wine is skipped with its reason in the output (GoogleTest's
# "Skipped" lines).
#
#   VELMARCH_WINDOWS_APP_BUILD  build folder  (default: build/windows-app)
#   WINEPREFIX                  Wine prefix   (default: <build folder>/wine-prefix)
#   scripts/test-windows-app.sh [SUITE...]    only these (e.g. engine window)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="$(cd "${VELMARCH_WINDOWS_APP_BUILD:-build/windows-app}" && pwd)"
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wine-prefix}"
export WINEDEBUG=-all
# Skip the Mono and Gecko installers Wine would offer for a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
WINE="$(command -v wine64 || command -v wine || true)"
[ -n "$WINE" ] || { echo "test-windows-app: Wine is missing; run scripts/install-deps.sh" >&2; exit 1; }

start=$(date +%s)
timeout 300 wineboot -i >/dev/null 2>&1 || { echo "test-windows-app: wineboot failed" >&2; exit 1; }
echo "test-windows-app: Wine prefix ready in $(( $(date +%s) - start )) s"
# Real TrueType fonts for the offscreen platform of the suites in
# FONT_SUITES, whose font database then reads the folder QT_QPA_FONTDIR names
# (Wine passes no QT_ variable from Linux, so it is set in the prefix's own
# environment, read when a Wine session starts): Liberation and DejaVu Sans,
# as on Linux. The other suites keep the offscreen platform's bare default,
# which the grid's wrapping tests were written against.
FONT_SUITES=" preferences_dialog window "
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for font in /usr/share/fonts/truetype/liberation/Liberation{Mono,Sans}-*.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
  [ -f "$font" ] && cp -u "$font" "$fonts/"
done
use_fonts() {
  if [ "$1" = yes ]; then
    timeout 60 "$WINE" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ /d 'C:\windows\Fonts' /f >/dev/null 2>&1
  else
    timeout 60 "$WINE" reg delete 'HKCU\Environment' /v QT_QPA_FONTDIR /f >/dev/null 2>&1 || true
  fi
  timeout 60 wineserver -k >/dev/null 2>&1 || true
}
fonts_in_use=unknown

# The suites load the program's DLLs from the deploy folder, and Qt Test from Qt's own.
WINEPATH="$(winepath -w "$BUILD_DIR/deploy");$(winepath -w "$BUILD_DIR/qt/qt6-mingw-6.4.2/bin")"
export WINEPATH

# Qt's plug-ins and own translations beside the suites, as the deployed
# program has them (without a platform plug-in Qt stops at start).
for dir in platforms styles tls imageformats iconengines translations; do
  ln -sfn "../deploy/$dir" "$BUILD_DIR/bin/$dir"
done

SUITES=("$@")
if ((${#SUITES[@]} == 0)); then
  SUITES=(engine diff_tool file_merge merge_command_line ansicodepage textfiles workspace document preferences preferences_dialog
          grid grid_window update window)
fi

status=0
for suite in "${SUITES[@]}"; do
  exe="$BUILD_DIR/bin/velmarch_${suite}_tests.exe"
  [ -f "$exe" ] || { echo "test-windows-app: $exe is missing" >&2; status=1; continue; }
  log="$BUILD_DIR/test-$suite.log"
  want_fonts=no
  [[ "$FONT_SUITES" == *" $suite "* ]] && want_fonts=yes
  [ "$want_fonts" = "$fonts_in_use" ] || { use_fonts "$want_fonts"; fonts_in_use="$want_fonts"; }
  suite_start=$(date +%s)
  # Windows programs end their lines with CR LF.
  # The preferences suite runs with a German system language, which Wine
  # takes from LC_ALL, as the Linux run takes it from LANG.
  locale=()
  [ "$suite" = preferences ] && locale=(env LC_ALL=de_DE.UTF-8)
  # A suite passed only when it ended with GoogleTest's summary and no
  # failure: a crash under Wine ends with status 0 after Wine's own debugger.
  if "${locale[@]}" timeout "${VELMARCH_SUITE_TIMEOUT:-900}" "$WINE" "$exe" --gtest_color=no 2>&1 | tr -d '\r' >"$log" \
     && grep -qE '^\[  PASSED  \] [0-9]+ test' "$log" && ! grep -qE '^\[  FAILED  \] [0-9]+ test' "$log"; then
    result=passed
  else
    result=FAILED; status=1
    if ! grep -qE '^\[  PASSED  \] [0-9]+ test' "$log"; then
      echo "test-windows-app: $suite ended without GoogleTest's summary (a crash or a hang); the log's end:"
      tail -n 15 "$log" | sed 's/^/    /'
    fi
  fi
  summary="$(grep -E '^\[  (PASSED|FAILED|SKIPPED) \] [0-9]+ test' "$log" | tr '\n' ' ' || true)"
  echo "test-windows-app: $suite $result in $(( $(date +%s) - suite_start )) s: $summary"
  # Every skip with its reason; every failure in full.
  grep -B1 -E '^\[  SKIPPED \] [A-Za-z]' "$log" | grep -vE '^(--|\[  SKIPPED \] [0-9])' | sed 's/^/    /' || true
  if [ "$result" = FAILED ]; then grep -E '^\[  FAILED  \] [A-Za-z]' "$log" | sort -u | sed 's/^/    /' || tail -n 20 "$log"; fi
done

# The font dialog once more on Wine's own windows platform (on a display of
# its own), where the font database names the system font's alias "MS Shell
# Dlg" without any style, as Windows does when that alias is broken.
if [[ " ${SUITES[*]} " == *" preferences_dialog "* ]]; then
  if command -v xvfb-run >/dev/null; then
    timeout 60 wineserver -k >/dev/null 2>&1 || true
    log="$BUILD_DIR/test-font-dialog-windows-platform.log"
    if timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$WINE" "$BUILD_DIR/bin/velmarch_preferences_dialog_tests.exe" \
         -platform windows --gtest_filter='SettingsDialog.TheRealFontDialog*' --gtest_color=no 2>&1 | tr -d '\r' >"$log"; then
      echo "test-windows-app: the font dialog on the windows platform passed"
    else
      echo "test-windows-app: the font dialog on the windows platform FAILED (log in $log)"; status=1
    fi
    timeout 60 wineserver -k >/dev/null 2>&1 || true
  else
    echo "test-windows-app: xvfb-run is missing: the font dialog on the windows platform is not tried"
  fi
fi

timeout 60 wineserver -k >/dev/null 2>&1 || true
[ "$status" -eq 0 ] || echo "test-windows-app: FAILED (logs in $BUILD_DIR/test-*.log)" >&2
exit "$status"
