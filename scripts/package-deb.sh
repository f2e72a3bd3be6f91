#!/usr/bin/env bash
# Makes build/velmarch_<version>_amd64.deb from the Release build (build/,
# preset linux-release) with CPack; dpkg-shlibdeps fills in Depends.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release -j "$(nproc)" --target velmarch velmarch-diff velmarch_man_pages
( cd build && cpack -G DEB >/dev/null )
version="$(sed -n 's/^project(Velmarch VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
deb="build/velmarch_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package-deb: CPack wrote no $deb" >&2; exit 1; }
echo "package-deb: $deb"
