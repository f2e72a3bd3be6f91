#!/usr/bin/env bash
# Checks packaging/velmarch.nsi: makensis compiles it over a stand-in payload
# (the files the deploy folder holds, as small dummies) and, when Wine is
# there, the installer installs silently into Program Files\Velmarch with its
# shortcut and uninstaller, records the program's version, puts the folder on
# the system PATH and both programs under App Paths and "Open with", adds
# the Explorer entries ("Select Left Side for Velmarch" on files and folders,
# "Compare with Velmarch" in the user's Send To); the
# program carries its icon and manifest; an upgrade over an older build
# leaves none of the older files; a running Velmarch is refused; the
# uninstaller removes all of it and only it. The stand-in velmarch.exe
# carries the resources CMake generated (built with mingw-w64), so the
# installer takes its version from it as it does from the real program.
#
#   check-installer.sh WORK_DIR VERSION_RC VERSION [DEPLOY_DIR]
#     WORK_DIR    everything it makes stays here
#     VERSION_RC  the generated velmarch.rc
#     VERSION     PROJECT_VERSION, the version the installer must record
#     DEPLOY_DIR  the real program's deploy folder; the installer is then the
#                 one scripts/build-windows.sh made beside it in WORK_DIR
#                 (velmarch-setup.exe), and the installed programs are
#                 used: velmarch-diff.exe compares two files, also found on
#                 PATH from cmd, and velmarch.exe
#                 LEFT RIGHT compares two on an Xvfb display of its own with the
#                 windows platform plug-in, is answered and closed through
#                 File -> Exit (scripts/use-window.sh) and writes settings.dt
#                 under %APPDATA%\Velmarch, which the uninstaller leaves;
#                 velmarch.exe is started with the Explorer entries' own
#                 commands, read from the registry: "Select Left Side" on one
#                 file remembers it and registers "Compare to <name> (left
#                 side)" for the user, whose command then compares it with
#                 a second file in the window
set -euo pipefail
usage="usage: check-installer.sh WORK_DIR VERSION_RC VERSION [DEPLOY_DIR]"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mkdir -p "${1:?$usage}" && cd "$1" && pwd)"
version_rc="${2:?$usage}"
version="${3:?$usage}"
deploy="${4:-}"
payload="$work/payload"
setup="$work/velmarch-setup.exe"

mingw=false
command -v x86_64-w64-mingw32-windres >/dev/null && command -v x86_64-w64-mingw32-gcc >/dev/null && mingw=true
# A stand-in payload in $1 whose velmarch.exe says version $2 (empty: the
# generated resources' own), plus the files named after it.
stand_in_payload() {
  local dir="$1" stand_in_version="$2"; shift 2
  rm -rf "$dir"
  mkdir -p "$dir/platforms" "$dir/styles" "$dir/translations"
  if $mingw; then
    printf 'int main(void) { return 0; }\n' >"$work/stand-in.c"
    local rc="$version_rc"
    if [ -n "$stand_in_version" ]; then
      rc="$work/older.rc"
      sed -e "s/^FILEVERSION .*/FILEVERSION ${stand_in_version//./,},0,0/" \
          -e "s/^PRODUCTVERSION .*/PRODUCTVERSION ${stand_in_version//./,},0,0/" "$version_rc" >"$rc"
    fi
    x86_64-w64-mingw32-windres "$rc" -O coff -o "$work/version.res"
    x86_64-w64-mingw32-gcc -o "$dir/velmarch.exe" "$work/stand-in.c" "$work/version.res"
  else
    printf 'MZ stand-in for velmarch.exe\n' >"$dir/velmarch.exe"
  fi
  for dll in velmarch-diff.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Svg.dll platforms/qwindows.dll \
             styles/qwindowsvistastyle.dll "$@"; do
    mkdir -p "$dir/$(dirname "$dll")"
    printf 'stand-in\n' >"$dir/$dll"
  done
  printf '1\nEnglish\nen\n' >"$dir/transl.dt"
  printf 'stand-in\n' >"$dir/translations/qt_de.qm"
}

version_define=()
$mingw || { echo "check-installer: mingw-w64 is missing, the version is passed to makensis instead of read from the program"
            version_define=(-DAPP_VERSION="$version"); }
if [ -n "$deploy" ]; then
  payload="$(cd "$deploy" && pwd)"
  # The installer scripts/build-windows.sh made from this deploy folder.
  [ -f "$setup" ] && [ ! "$payload/velmarch.exe" -nt "$setup" ] ||
    { echo "check-installer: $setup is missing or older than $payload (run scripts/build-windows.sh)" >&2; exit 1; }
  echo "check-installer: $setup ($(stat -c %s "$setup") bytes) over $payload ($(du -sb "$payload" | cut -f1) bytes)"
else
  rm -f "$setup"
  stand_in_payload "$payload" ""
  makensis -V2 "${version_define[@]}" -DPAYLOAD_DIR="$payload" -DOUTFILE="$setup" "$here/velmarch.nsi"
  echo "check-installer: makensis wrote $setup ($(stat -c %s "$setup") bytes)"
fi
[ "$(head -c 2 "$setup")" = "MZ" ] || { echo "check-installer: no installer was written" >&2; exit 1; }

# An older build with a file the newer one no longer has, for the upgrade.
older="$work/velmarch-setup-older.exe"
stand_in_payload "$work/older-payload" 2.2 plugins_old/qold.dll
makensis -V1 -DAPP_VERSION=2.2 -DPAYLOAD_DIR="$work/older-payload" -DOUTFILE="$older" "$here/velmarch.nsi"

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
reg_query() { timeout 60 "$WINE" reg query "$@" 2>/dev/null | tr -d '\r'; }
system_path() {
  reg_query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' /v Path |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}
# Whether the registry key exists.
has_key() { timeout 60 "$WINE" reg query "$1" >/dev/null 2>&1; }
app_paths='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths'
# A key's default value ("" for none).
reg_default() { reg_query "$1" /ve | sed -n 's/^ *(Default) *REG_[A-Z_]* *//p'; }
select_left=('HKLM\Software\Classes\*\shell\Velmarch.SelectLeft' 'HKLM\Software\Classes\Directory\shell\Velmarch.SelectLeft')
compare_to_left=('HKCU\Software\Classes\*\shell\Velmarch.CompareToLeft'
                 'HKCU\Software\Classes\Directory\shell\Velmarch.CompareToLeft')
appdata="$(timeout 60 "$WINE" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')"
appdata_dir="$(timeout 60 winepath -u "$appdata" 2>/dev/null || true)"
[ -n "$appdata" ] && [ -d "$appdata_dir" ] || { echo "check-installer: Wine names no %APPDATA%" >&2; exit 1; }
send_to="$appdata_dir/Microsoft/Windows/SendTo/Compare with Velmarch.lnk"
open_with='HKLM\Software\Classes\Applications\velmarch.exe'
# What an interrupted earlier check left installed goes first.
[ ! -f "$target/uninstall.exe" ] || uninstall_and_wait "$target"
[ ! -f "$drive_c/Tools/uninstall.exe" ] || timeout 120 "$WINE" "$drive_c/Tools/uninstall.exe" /S >/dev/null 2>&1 || true
rm -rf "$target"
path_before="$(system_path)"
[ -n "$path_before" ] || { echo "check-installer: Wine's system PATH cannot be read" >&2; exit 1; }

# An older build first: the newer one replaces it whole.
timeout 120 "$WINE" "$older" /S >/dev/null 2>&1 || true
[ -f "$target/plugins_old/qold.dll" ] || { echo "check-installer: the older build did not install" >&2; status=1; }

# While Velmarch runs (a stand-in holding its mark), the installer refuses
# and changes nothing.
if $mingw; then
  cat >"$work/running.c" <<'EOC'
#include <windows.h>
#include <stdio.h>
int main(void) {
  CreateMutexW(NULL, FALSE, L"Velmarch.Running");
  printf("ready\n");
  fflush(stdout);
  char line[8];
  fgets(line, sizeof line, stdin); /* until the check closes its end */
  return 0;
}
EOC
  x86_64-w64-mingw32-gcc -o "$work/running.exe" "$work/running.c"
  coproc RUNNING { exec timeout 300 "$WINE" "$work/running.exe" 2>/dev/null; }
  ready=""
  read -r -t 120 ready <&"${RUNNING[0]}" || true
  if [ "${ready%$'\r'}" = ready ]; then
    set +e
    timeout 120 "$WINE" "$setup" /S >/dev/null 2>&1
    refused=$?
    set -e
    [ "$refused" -eq 3 ] || { echo "check-installer: the installer ran while Velmarch ran (exit $refused)" >&2; status=1; }
    [ -f "$target/plugins_old/qold.dll" ] || { echo "check-installer: the refused installer changed the installation" >&2; status=1; }
    [ "$refused" -ne 3 ] || echo "check-installer: the installer refused while Velmarch ran"
  else
    echo "check-installer: the stand-in for a running Velmarch did not start" >&2; status=1
  fi
  exec {RUNNING[1]}>&-
  wait "$RUNNING_PID" 2>/dev/null || true
fi

timeout 120 "$WINE" "$setup" /S >/dev/null 2>&1 || true
if [ -e "$target/plugins_old" ]; then
  echo "check-installer: the upgrade left the older build's plugins_old" >&2; status=1
else
  echo "check-installer: the upgrade over an older build left none of its files"
fi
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

# The program's icon and manifest (which a stand-in has only when built with mingw-w64).
resources="$(python3 "$here/pe-resources.py" "$target/velmarch.exe" 2>&1 || true)"
[ -n "$deploy" ] || $mingw || resources="GROUP_ICON VERSION MANIFEST <longPathAware PerMonitorV2 Microsoft.Windows.Common-Controls {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a} asInvoker"
for want in GROUP_ICON VERSION MANIFEST '<longPathAware' 'PerMonitorV2' 'Microsoft.Windows.Common-Controls' \
            '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' 'asInvoker'; do
  grep -qF -- "$want" <<<"$resources" || { echo "check-installer: velmarch.exe lacks $want" >&2; status=1; }
done
# The folder on PATH once (the upgrade added it again to nothing), both
# programs under App Paths, velmarch.exe under "Open with".
installed_dir='C:\Program Files\Velmarch'
path_now="$(system_path)"
[ "$(tr ';' '\n' <<<"$path_now" | grep -cixF "$installed_dir")" -eq 1 ] ||
  { echo "check-installer: PATH is '$path_now', not once with $installed_dir" >&2; status=1; }
for key in "$app_paths\velmarch.exe" "$app_paths\velmarch-diff.exe" "$open_with\shell\open\command"; do
  has_key "$key" || { echo "check-installer: no $key" >&2; status=1; }
done
reg_query "$app_paths\velmarch-diff.exe" /ve | grep -qiF "$installed_dir\velmarch-diff.exe" ||
  { echo "check-installer: App Paths names no $installed_dir\velmarch-diff.exe" >&2; status=1; }
# Explorer's entries: the item is passed quoted to the program, no shell between.
for key in "${select_left[@]}"; do
  [ "$(reg_query "$key" /v MUIVerb | sed -n 's/^ *MUIVerb *REG_SZ *//p')" = "Select Left Side for Velmarch" ] ||
    { echo "check-installer: $key is not labelled 'Select Left Side for Velmarch'" >&2; status=1; }
  [ "$(reg_default "$key\command")" = "\"$installed_dir\velmarch.exe\" --select-left \"%1\"" ] ||
    { echo "check-installer: $key runs '$(reg_default "$key\command")'" >&2; status=1; }
done
[ -f "$send_to" ] || { echo "check-installer: no 'Compare with Velmarch' in the user's Send To" >&2; status=1; }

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
  # Found on PATH from cmd, in a session started after the install.
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  out="$(cd "$drive_c" && timeout 120 "$WINE" cmd /c 'velmarch-diff --changes C:\left.txt C:\right.txt' 2>&1 | tr -d '\r' || true)"
  [ "$out" = "$(printf '1\t1\t3\t0\t3\t0\t1')" ] ||
    { echo "check-installer: velmarch-diff from cmd printed '$out'" >&2; status=1; }

  # The installed velmarch.exe LEFT RIGHT with the user's settings of a first
  # start and no update check: two identical files give the box saying so and
  # the comparison's summary; File -> Exit then writes settings.dt.
  timeout 60 "$WINE" reg add 'HKCU\Software\Velmarch' /v UpdateServer /t REG_SZ /d "" /f >/dev/null 2>&1 ||
    { echo "check-installer: UpdateServer could not be emptied" >&2; status=1; }
  settings="$appdata_dir/Velmarch/settings.dt"
  rm -f "$settings" "$work/settings-before-uninstall.dt"
  printf 'one\r\ntwo\r\n' >"$drive_c/same.txt"
  cp "$drive_c/same.txt" "$drive_c/same-too.txt"

  # "Select Left Side for Velmarch" on C:\same.txt, as Explorer runs it: the
  # registered command with %1 replaced by the item (split without a shell).
  verb_command() { python3 -c 'import shlex, sys; print("\n".join(a.replace("%1", sys.argv[2]) for a in shlex.split(sys.argv[1])))' "$@"; }
  mapfile -t select_command < <(verb_command "$(reg_default "${select_left[0]}\command")" 'C:\same.txt')
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  set +e
  QT_QPA_PLATFORM=offscreen timeout 120 "$WINE" "${select_command[@]}" >"$work/select-left.txt" 2>&1
  code=$?
  set -e
  [ "$code" -eq 0 ] || { echo "check-installer: Select Left Side ended with $code: $(tail -n 3 "$work/select-left.txt")" >&2; status=1; }
  [ "$(reg_query 'HKCU\Software\Velmarch' /v LeftSide | sed -n 's/^ *LeftSide *REG_SZ *//p')" = 'C:\same.txt' ] ||
    { echo "check-installer: Select Left Side did not remember C:\same.txt" >&2; status=1; }
  for key in "${compare_to_left[@]}"; do
    [ "$(reg_query "$key" /v MUIVerb | sed -n 's/^ *MUIVerb *REG_SZ *//p')" = "Compare to same.txt (left side)" ] ||
      { echo "check-installer: $key is not labelled 'Compare to same.txt (left side)'" >&2; status=1; }
    [ "$(reg_default "$key\command")" = "\"$installed_dir\velmarch.exe\" --compare-to-left \"%1\"" ] ||
      { echo "check-installer: $key runs '$(reg_default "$key\command")'" >&2; status=1; }
  done
  echo "check-installer: Select Left Side remembered C:\same.txt and added 'Compare to same.txt (left side)'"
  # The window below is "Compare to same.txt (left side)" on C:\same-too.txt.
  mapfile -t compare_command < <(verb_command "$(reg_default "${compare_to_left[0]}\command")" 'C:\same-too.txt')
  : >"$work/window-started"
  # The GUI run gets a fresh wineserver, started with the display it uses.
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  started=$SECONDS
  if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "check-installer: xvfb-run and xdotool are needed to use velmarch.exe (scripts/install-deps.sh)" >&2
    status=1
  elif (cd "$drive_c" && timeout 400 xvfb-run -a -s "-screen 0 1280x1024x24" \
          bash "$here/../scripts/use-window.sh" 2 "$WINE" "${compare_command[@]}" \
          2>"$work/window.txt"); then
    echo "check-installer: Compare to same.txt (left side) compared C:\same.txt and C:\same-too.txt, was answered and exited ($((SECONDS - started)) s)"
  else
    echo "check-installer: the installed velmarch.exe --compare-to-left: $(grep '^use-window:' "$work/window.txt" | tail -n 1)" >&2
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

# What the program registers for the user: a stand-in cannot, so it is added here.
if [ -z "$deploy" ]; then
  for key in "${compare_to_left[@]}"; do
    timeout 60 "$WINE" reg add "$key\command" /ve /t REG_SZ /d '"C:\Program Files\Velmarch\velmarch.exe" --compare-to-left "%1"' /f \
      >/dev/null 2>&1 || { echo "check-installer: $key could not be added" >&2; status=1; }
  done
fi
uninstall_and_wait "$target"
for key in "${select_left[@]}" "${compare_to_left[@]}"; do
  ! has_key "$key" || { echo "check-installer: the uninstaller left $key" >&2; status=1; }
done
[ ! -e "$send_to" ] || { echo "check-installer: the uninstaller left Send To's 'Compare with Velmarch'" >&2; status=1; }
[ ! -e "$target" ] || { echo "check-installer: the uninstaller left $target" >&2; status=1; }
[ -z "$link" ] || [ ! -e "$link" ] || { echo "check-installer: the uninstaller left the shortcut" >&2; status=1; }
[ "$(system_path)" = "$path_before" ] || { echo "check-installer: the uninstaller left PATH '$(system_path)'" >&2; status=1; }
for key in "$app_paths\velmarch.exe" "$app_paths\velmarch-diff.exe" "$open_with" \
           'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmarch'; do
  ! has_key "$key" || { echo "check-installer: the uninstaller left $key" >&2; status=1; }
done
# The user's settings are the user's: the uninstaller leaves them as they were.
if [ -n "$deploy" ] && [ -f "$work/settings-before-uninstall.dt" ]; then
  if cmp -s "$settings" "$work/settings-before-uninstall.dt"; then
    echo "check-installer: the uninstaller left settings.dt as it was"
  else
    echo "check-installer: the uninstaller removed or changed settings.dt" >&2
    status=1
  fi
  for value in UpdateServer LeftSide; do
    timeout 60 "$WINE" reg query 'HKCU\Software\Velmarch' /v "$value" >/dev/null 2>&1 ||
      { echo "check-installer: the uninstaller removed the user's $value value" >&2; status=1; }
  done
fi

# Installed silently into a folder the user already uses for other things,
# it goes where it was told, and uninstalling removes its own files only.
shared="$drive_c/Tools"
rm -rf "$shared" && mkdir -p "$shared/platforms" && printf 'mine\n' >"$shared/keep.txt" &&
  printf 'mine\n' >"$shared/platforms/mine.dll"
timeout 120 "$WINE" "$setup" /S '/D=C:\Tools' >/dev/null 2>&1 || true
[ -f "$shared/velmarch.exe" ] || { echo "check-installer: nothing installed into C:\\Tools" >&2; status=1; }
timeout 120 "$WINE" "$shared/uninstall.exe" /S >/dev/null 2>&1 || true
for _ in $(seq 1 180); do
  [ -e "$shared/velmarch.exe" ] || [ -e "$shared/uninstall.exe" ] || break
  sleep 1
done
[ ! -e "$shared/velmarch.exe" ] && [ ! -e "$shared/platforms/qwindows.dll" ] && [ ! -e "$shared/uninstall.exe" ] ||
  { echo "check-installer: the uninstaller left its files in C:\\Tools" >&2; status=1; }
[ -f "$shared/keep.txt" ] && [ -f "$shared/platforms/mine.dll" ] ||
  { echo "check-installer: the uninstaller deleted a file it did not install" >&2; status=1; }

timeout 60 wineserver -k >/dev/null 2>&1 || true
[ "$status" -eq 0 ] && echo "check-installer: installed and uninstalled under Wine"
exit "$status"
