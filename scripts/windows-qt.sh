# Sourced by the Windows build scripts: finds the Qt for 64-bit Windows
# (qt6-mingw-6.4.2.tar.xz, see the README's "Cross-building on Linux") and
# unpacks it once per build folder.
#
#   VELMARCH_WINDOWS_QT  the folder holding the tarball; by default
#                        ../shared/windows-qt beside this checkout (for a git
#                        worktree, also beside the main checkout; for a clone
#                        of a checkout on this machine, also beside that one)

# Sets VELMARCH_WINDOWS_QT_TARBALL, or returns 1 when there is none.
find_windows_qt() {
  local repo candidates=() dir common origin
  repo="$(pwd)"
  if [ -n "${VELMARCH_WINDOWS_QT:-}" ]; then
    candidates+=("$VELMARCH_WINDOWS_QT")
  else
    candidates+=("$repo/../shared/windows-qt")
    common="$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
    [ -n "$common" ] && candidates+=("$(dirname "$common")/../shared/windows-qt")
    # A clone of a local checkout: beside the checkout it was cloned from.
    origin="$(git -C "$repo" remote get-url origin 2>/dev/null || true)"
    origin="${origin#file://}"
    if [ -n "$origin" ] && [ -d "$origin" ]; then
      candidates+=("$origin/../shared/windows-qt")
      common="$(git -C "$origin" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
      [ -n "$common" ] && candidates+=("$(dirname "$common")/../shared/windows-qt")
    fi
  fi
  for dir in "${candidates[@]}"; do
    if [ -f "$dir/qt6-mingw-6.4.2.tar.xz" ]; then
      VELMARCH_WINDOWS_QT_TARBALL="$(cd "$dir" && pwd)/qt6-mingw-6.4.2.tar.xz"
      return 0
    fi
  done
  return 1
}

# Unpacks the tarball into $1/qt6-mingw-6.4.2 unless that copy is already
# the same tarball's; prints the Qt prefix.
unpack_windows_qt() {
  local into="$1" stamp sum
  stamp="$into/qt6-mingw-6.4.2/.unpacked-from"
  sum="$(sha256sum "$VELMARCH_WINDOWS_QT_TARBALL" | cut -d' ' -f1)"
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$sum" ]; then
    rm -rf "$into/qt6-mingw-6.4.2"
    mkdir -p "$into"
    tar -xJf "$VELMARCH_WINDOWS_QT_TARBALL" -C "$into"
    printf '%s\n' "$sum" >"$stamp"
  fi
  printf '%s\n' "$into/qt6-mingw-6.4.2"
}
