#!/usr/bin/env bash
# Checks packaging/velmarch.nsi: makensis compiles it over a stand-in payload
# (the files windeployqt would gather, as small dummies) and, when Wine is
# there, the installer installs silently into Program Files\Velmarch with its
# shortcut and uninstaller, records the program's version, and the
# uninstaller removes it again. The stand-in velmarch.exe carries the version
# resource CMake generated (built with mingw-w64), so the installer takes its
# version from it as it does from the real program.
#
#   check-installer.sh WORK_DIR VERSION_RC VERSION [DEPLOY_DIR]
#     WORK_DIR    everything it makes stays here
#     VERSION_RC  the generated velmarch.rc
#     VERSION     PROJECT_VERSION, the version the installer must record
#     DEPLOY_DIR  the real program's deploy folder (scripts/build-windows.sh)
#                 instead of the stand-in; the installed programs are then
#                 used: velmarch-diff.exe compares two files, and velmarch.exe
#                 LEFT RIGHT compares two on an Xvfb display of its own with the
#                 windows platform plug-in, is answered and closed through
#                 File -> Exit (scripts/use-window.sh) and writes settings.dt
#                 under %APPDATA%\Velmarch, which the uninstaller leaves
set -euo pipefail
usage="usage: check-installer.sh WORK_DIR VERSION_RC VERSION [DEPLOY_DIR]"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mkdir -p "${1:?$usage}" && cd "$1" && pwd)"
version_rc="${2:?$usage}"
version="${3:?$usage}"
deploy="${4:-}"
payload="$work/payload"
setup="$work/velmarch-setup.exe"

rm -rf "$payload" "$setup"
version_define=()
if [ -n "$deploy" ]; then
  payload="$(cd "$deploy" && pwd)"
else
mkdir -p "$payload/platforms" "$payload/styles" "$payload/translations"
if command -v x86_64-w64-mingw32-windres >/dev/null && command -v x86_64-w64-mingw32-gcc >/dev/null; then
  printf 'int main(void) { return 0; }\n' >"$work/stand-in.c"
  x86_64-w64-mingw32-windres "$version_rc" -O coff -o "$work/version.res"
  x86_64-w64-mingw32-gcc -o "$payload/velmarch.exe" "$work/stand-in.c" "$work/version.res"
else
  echo "check-installer: mingw-w64 is missing, the version is passed to makensis instead of read from the program"
  printf 'MZ stand-in for velmarch.exe\n' >"$payload/velmarch.exe"
  version_define=(-DAPP_VERSION="$version")
fi
for dll in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Svg.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
  printf 'stand-in\n' >"$payload/$dll"
done
printf '1\nEnglish\nen\n' >"$payload/transl.dt"
printf 'stand-in\n' >"$payload/translations/qt_de.qm"
fi

makensis -V2 "${version_define[@]}" -DPAYLOAD_DIR="$payload" -DOUTFILE="$setup" "$here/velmarch.nsi"
[ "$(head -c 2 "$setup")" = "MZ" ] || { echo "check-installer: no installer was written" >&2; exit 1; }
echo "check-installer: makensis wrote $setup ($(stat -c %s "$setup") bytes)"

# An installer over a payload without the program is refused at build time.
mkdir -p "$work/empty-payload"
if makensis -V1 -DPAYLOAD_DIR="$work/empty-payload" -DOUTFILE="$work/never.exe" "$here/velmarch.nsi" >/dev/null 2>&1; then
  echo "check-installer: a payload without velmarch.exe was accepted" >&2
  exit 1
fi

WINE="$(command -v wine64 || command -v wine || true)"
if [ -z "$WINE" ]; then
  echo "check-installer: Wine is missing, install and uninstall not tried"
  exit 0
fi
export WINEPREFIX="$work/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
timeout 300 wineboot -i >/dev/null 2>&1
drive_c="$WINEPREFIX/drive_c"
target="$drive_c/Program Files/Velmarch"
rm -rf "$target"

# Runs DIR's uninstaller silently. It copies itself away and runs from there,
# so wait (bounded, generously: Wine is slow on a busy machine) for DIR to go.
uninstall_and_wait() {
  timeout 120 "$WINE" "$1/uninstall.exe" /S >/dev/null 2>&1 || true
  for _ in $(seq 1 180); do
    [ -e "$1" ] || break
    sleep 1
  done
}

status=0
timeout 120 "$WINE" "$setup" /S >/dev/null 2>&1 || true
installed=(velmarch.exe transl.dt Qt6Core.dll platforms/qwindows.dll translations/qt_de.qm uninstall.exe)
[ -z "$deploy" ] || installed=(velmarch.exe velmarch-diff.exe transl.dt Qt6Core.dll platforms/qwindows.dll
                               platforms/qoffscreen.dll translations/qtbase_de.qm uninstall.exe)
for f in "${installed[@]}"; do
  [ -f "$target/$f" ] || { echo "check-installer: $f was not installed" >&2; status=1; }
done
link="$(find "$drive_c/ProgramData" -iname 'Velmarch.lnk' 2>/dev/null | head -n 1)"
[ -n "$link" ] || { echo "check-installer: no Start menu shortcut" >&2; status=1; }
recorded="$(timeout 60 "$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmarch' \
  /v DisplayVersion 2>/dev/null | tr -d '\r' | awk '$1 == "DisplayVersion" { print $3 }')"
[ "$recorded" = "$version" ] || {
  echo "check-installer: the installer recorded version '$recorded', not '$version'" >&2
  status=1
}

# The installed program at work: velmarch-diff.exe compares two files.
if [ -n "$deploy" ]; then
  printf 'one\r\ntwo\r\n' >"$drive_c/left.txt"
  printf 'one\r\n2\r\n' >"$drive_c/right.txt"
  set +e
  out="$(cd "$drive_c" && timeout 120 "$WINE" "$target/velmarch-diff.exe" --changes 'C:\left.txt' 'C:\right.txt' 2>&1 | tr -d '\r')"
  code=$?
  set -e
  [ "$out" = "$(printf '1\t1\t3\t0\t3\t0\t1')" ] ||
    { echo "check-installer: the installed velmarch-diff.exe printed '$out' ($code)" >&2; status=1; }
  [ "$("$WINE" "$target/velmarch-diff.exe" --version 2>&1 | tr -d '\r')" = "velmarch-diff $version" ] ||
    { echo "check-installer: the installed velmarch-diff.exe has another version" >&2; status=1; }

  # The installed velmarch.exe LEFT RIGHT with the user's settings of a first
  # start and no update check: two identical files give the box saying so and
  # the comparison's summary; File -> Exit then writes settings.dt.
  timeout 60 "$WINE" reg add 'HKCU\Software\Velmarch' /v UpdateServer /t REG_SZ /d "" /f >/dev/null 2>&1 ||
    { echo "check-installer: UpdateServer could not be emptied" >&2; status=1; }
  appdata="$(timeout 60 "$WINE" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')"
  settings_dir="$(timeout 60 winepath -u "$appdata" 2>/dev/null || true)"
  [ -n "$appdata" ] && [ -n "$settings_dir" ] || { echo "check-installer: Wine names no %APPDATA%" >&2; exit 1; }
  settings="$settings_dir/Velmarch/settings.dt"
  rm -f "$settings" "$work/settings-before-uninstall.dt"
  printf 'one\r\ntwo\r\n' >"$drive_c/same.txt"
  cp "$drive_c/same.txt" "$drive_c/same-too.txt"
  : >"$work/window-started"
  # The GUI run gets a fresh wineserver, started with the display it uses.
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  started=$SECONDS
  if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "check-installer: xvfb-run and xdotool are needed to use velmarch.exe (scripts/install-deps.sh)" >&2
    status=1
  elif (cd "$drive_c" && timeout 400 xvfb-run -a -s "-screen 0 1280x1024x24" \
          bash "$here/../scripts/use-window.sh" 2 "$WINE" "$target/velmarch.exe" 'C:\same.txt' 'C:\same-too.txt' \
          2>"$work/window.txt"); then
    echo "check-installer: the installed velmarch.exe compared, was answered and exited ($((SECONDS - started)) s)"
  else
    echo "check-installer: the installed velmarch.exe LEFT RIGHT: $(grep '^use-window:' "$work/window.txt" | tail -n 1)" >&2
    status=1
  fi
  # The display is gone; so goes the wineserver that knew it.
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  if [ -s "$settings" ] && [ "$settings" -nt "$work/window-started" ]; then
    echo "check-installer: velmarch.exe wrote $appdata\\Velmarch\\settings.dt"
    cp "$settings" "$work/settings-before-uninstall.dt"
  else
    echo "check-installer: velmarch.exe wrote no settings.dt under $appdata\\Velmarch" >&2
    status=1
  fi
fi

uninstall_and_wait "$target"
[ ! -e "$target" ] || { echo "check-installer: the uninstaller left $target" >&2; status=1; }
[ -z "$link" ] || [ ! -e "$link" ] || { echo "check-installer: the uninstaller left the shortcut" >&2; status=1; }
# The user's settings are the user's: the uninstaller leaves them as they were.
if [ -n "$deploy" ] && [ -f "$work/settings-before-uninstall.dt" ]; then
  if cmp -s "$settings" "$work/settings-before-uninstall.dt"; then
    echo "check-installer: the uninstaller left settings.dt as it was"
  else
    echo "check-installer: the uninstaller removed or changed settings.dt" >&2
    status=1
  fi
  timeout 60 "$WINE" reg query 'HKCU\Software\Velmarch' /v UpdateServer >/dev/null 2>&1 ||
    { echo "check-installer: the uninstaller removed the user's UpdateServer value" >&2; status=1; }
fi

# Installed silently into a folder the user already uses for other things,
# it gets a Velmarch folder of its own there, and uninstalling removes only that.
shared="$drive_c/Tools"
rm -rf "$shared" && mkdir -p "$shared" && printf 'mine\n' >"$shared/keep.txt"
timeout 120 "$WINE" "$setup" /S '/D=C:\Tools' >/dev/null 2>&1 || true
[ -f "$shared/Velmarch/velmarch.exe" ] || { echo "check-installer: no C:\\Tools\\Velmarch folder" >&2; status=1; }
[ ! -e "$shared/velmarch.exe" ] || { echo "check-installer: installed loose into C:\\Tools" >&2; status=1; }
uninstall_and_wait "$shared/Velmarch"
[ ! -e "$shared/Velmarch" ] || { echo "check-installer: the uninstaller left C:\\Tools\\Velmarch" >&2; status=1; }
[ -f "$shared/keep.txt" ] || { echo "check-installer: the uninstaller deleted a file it did not install" >&2; status=1; }

timeout 60 wineserver -k >/dev/null 2>&1 || true
[ "$status" -eq 0 ] && echo "check-installer: installed and uninstalled under Wine"
exit "$status"
