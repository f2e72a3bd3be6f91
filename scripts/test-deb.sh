#!/usr/bin/env bash
# Makes the .deb (scripts/package-deb.sh), checks what it holds, installs it
# and uses the installed programs: velmarch-diff on two files, velmarch
# LEFT RIGHT on an Xvfb display until it has compared them, been closed
# through File -> Exit and written its settings.
# As root with VELMARCH_DEB_APT=1 (CI) it installs through apt-get (and
# removes it again); otherwise it unpacks into a throw-away root.
set -euo pipefail
cd "$(dirname "$0")/.."
deb="$(bash scripts/package-deb.sh | sed -n 's/^package-deb: //p')"
version="$(sed -n 's/^project(Velmarch VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
work="$PWD/build/deb-check"
rm -rf "$work" && mkdir -p "$work"
status=0
fail() { echo "test-deb: $*" >&2; status=1; }

depends="$(dpkg-deb -f "$deb" Depends)"
echo "test-deb: Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6network6 libc6 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done

if [ "${VELMARCH_DEB_APT:-0}" = 1 ] && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
  root=""
  trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq velmarch >/dev/null || true' EXIT
else
  root="$work/root"
  dpkg -x "$deb" "$root"
fi
bin="$root/usr/bin"
share="$root/usr/share"

for f in velmarch/transl.dt applications/app.velmarch.Velmarch.desktop icons/hicolor/scalable/apps/app.velmarch.Velmarch.svg \
         icons/hicolor/48x48/apps/app.velmarch.Velmarch.png metainfo/app.velmarch.Velmarch.metainfo.xml \
         man/man1/velmarch.1.gz man/man1/velmarch-diff.1.gz; do
  [ -f "$share/$f" ] || fail "no $f in the package"
done
desktop-file-validate "$share/applications/app.velmarch.Velmarch.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$share/metainfo/app.velmarch.Velmarch.metainfo.xml" >/dev/null ||
  fail "the AppStream metainfo does not validate"
for page in velmarch velmarch-diff; do
  LC_ALL=C.UTF-8 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null | grep . && fail "the man page $page has warnings"
done

for program in velmarch velmarch-diff; do
  [ "$("$bin/$program" --version)" = "$program $version" ] || fail "$program --version does not say $program $version"
  "$bin/$program" --help | grep -q "^usage: $program " || fail "$program --help prints no usage"
done

printf 'one\ntwo\nthree\n' >"$work/left.txt"
printf 'one\n2\nthree\nfour\n' >"$work/right.txt"
set +e
out="$("$bin/velmarch-diff" --changes "$work/left.txt" "$work/right.txt")"
code=$?
set -e
[ "$code" -eq 1 ] || fail "velmarch-diff ended with $code, not 1"
[ "$out" = "$(printf '1\t1\t3\t0\t3\t0\t1\n-1\t3\t2\t-1\t0\t-1\t0')" ] || fail "velmarch-diff printed: $out"

# Without a display, a wrong call still gets its usage line (four paths:
# three are a merge).
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/velmarch" a b c d 2>"$work/usage.txt"
code=$?
set -e
[ "$code" -eq 2 ] && grep -q "^usage: velmarch" "$work/usage.txt" || fail "velmarch a b c d without a display: $code"

# The window on an Xvfb display of its own with the real (xcb) plug-in, a
# user of its own and no update check, used as a user would
# (scripts/use-window.sh): two identical files give the box saying so and the
# comparison's summary, both answered with Escape; File -> Exit then writes
# settings.dt under $XDG_CONFIG_HOME/Velmarch.
home="$work/home"
mkdir -p "$home/Velmarch/values" && : >"$home/Velmarch/values/UpdateServer"
cp "$work/left.txt" "$work/same.txt"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  fail "xvfb-run and xdotool are needed to use velmarch (scripts/install-deps.sh)"
else
  : >"$work/window-started"
  started=$SECONDS
  if timeout 400 env XDG_CONFIG_HOME="$home" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
       bash scripts/use-window.sh 2 "$bin/velmarch" "$work/left.txt" "$work/same.txt" 2>"$work/window.txt"; then
    echo "test-deb: the installed velmarch compared, was answered and exited ($((SECONDS - started)) s)"
  else
    fail "velmarch LEFT RIGHT: $(grep '^use-window:' "$work/window.txt" | tail -n 1)"
  fi
  if [ -s "$home/Velmarch/settings.dt" ] && [ "$home/Velmarch/settings.dt" -nt "$work/window-started" ]; then
    echo "test-deb: velmarch wrote $home/Velmarch/settings.dt"
  else
    fail "velmarch wrote no $home/Velmarch/settings.dt"
  fi
fi

[ "$status" -eq 0 ] && echo "test-deb: $deb installs and runs"
exit "$status"
