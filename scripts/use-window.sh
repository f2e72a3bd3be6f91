#!/usr/bin/env bash
# Uses Velmarch's window the way a user at the keyboard and mouse would: starts
# COMMAND (velmarch LEFT RIGHT, or wine velmarch.exe LEFT RIGHT), waits for the
# main window, answers the boxes the comparison shows with Escape, expecting
# exactly BOXES of them, then ends the program through File -> Exit (a click on
# File, then Up and Return in the open menu: Exit is its last item). Needs a
# display of its own with no window manager (xvfb-run -a): the windows are
# found by their titles, "Velmarch <version>" for the main window and
# "Velmarch" for a box, and nothing else may carry them there.
#
#   use-window.sh BOXES COMMAND [ARG...]
#
# Prints one line per step and ends with 0 when every step worked and the
# program ended by itself with 0; COMMAND's output goes to stderr. Every wait
# is bounded; a program still running at the end is killed.
set -uo pipefail
usage="usage: use-window.sh BOXES COMMAND [ARG...]"
boxes="${1:?$usage}"
shift
[ "$#" -gt 0 ] || { echo "$usage" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "use-window: no display (run it under xvfb-run -a)" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "use-window: xdotool is missing (scripts/install-deps.sh)" >&2; exit 2; }

say() { echo "use-window: $*"; }
started=$SECONDS
elapsed() { echo "$((SECONDS - started)) s"; }

"$@" >&2 &
pid=$!
finish() {
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  exit "$1"
}
fail() { echo "use-window: $*" >&2; finish 1; }

# The first visible window whose title matches PATTERN within SECONDS, or nothing.
find_window() { timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
is_visible() { xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$1"; }
visible_count() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }

main="$(find_window '^Velmarch [0-9]' 120)"
[ -n "$main" ] || fail "no main window within 120 s"
say "the main window is up after $(elapsed)"

# Each box gets Escape (its OK button's key; a Return that outlives the box
# reaches the path box, where Return compares again) until it goes; a key
# that comes before the box takes the focus is lost, so it is sent again,
# once a second.
answered=0
while [ "$answered" -lt "$boxes" ]; do
  box="$(find_window '^Velmarch$' 60)"
  [ -n "$box" ] || fail "box $((answered + 1)) of $boxes did not come within 60 s"
  for _ in $(seq 1 15); do
    xdotool windowfocus "$box" 2>/dev/null
    xdotool key --clearmodifiers Escape 2>/dev/null
    sleep 1
    is_visible "$box" || break
  done
  is_visible "$box" && fail "box $((answered + 1)) stayed after Escape for 15 s"
  answered=$((answered + 1))
  say "box $answered of $boxes answered after $(elapsed)"
done
extra="$(find_window '^Velmarch$' 2)"
[ -z "$extra" ] || fail "another box came after the $boxes expected"

# File -> Exit. The menu opens on a click on File at the menu bar's left end.
before="$(visible_count)"
opened=0
for _ in $(seq 1 10); do
  xdotool mousemove --window "$main" 20 10 click 1 2>/dev/null
  sleep 1
  [ "$(visible_count)" -gt "$before" ] && { opened=1; break; }
done
[ "$opened" -eq 1 ] || fail "the File menu did not open within 10 s"
xdotool key Up Return 2>/dev/null
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
done
kill -0 "$pid" 2>/dev/null && fail "the program was still running 60 s after File -> Exit"
wait "$pid"
code=$?
[ "$code" -eq 0 ] || fail "the program ended with $code after File -> Exit"
say "File -> Exit ended the program after $(elapsed)"
exit 0
