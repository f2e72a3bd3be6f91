#!/bin/sh
# Called by velmarch.nsi while it compiles: writes, for the uninstaller, one
# Delete line per file of the payload and then one RMDir line per folder,
# deepest first, so that it removes exactly what the installer put there.
#   installer-files.sh PAYLOAD_DIR OUT_FILE
set -eu
cd "$1"
{
  find . -type f | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|  RMDir "$INSTDIR\\&"|'
} >"$2"
