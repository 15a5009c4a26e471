#!/usr/bin/env bash
# Sets up a Wine prefix so that the wizard offers all three source types: FileDisk's driver
# marked installed (the FileDisk.exe beside the program is the bridge) and the Daemon Tools
# stand-in installed under Program Files with its empty virtual drive. Run again, it only
# renews the copy of Daemon.exe.
#   setup-prefix.sh PROGRAM_FOLDER      (WINEPREFIX names the prefix; made when missing)
set -euo pipefail
dist=${1:?usage: setup-prefix.sh PROGRAM_FOLDER}
: "${WINEPREFIX:?WINEPREFIX is not set}"
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i </dev/null >/dev/null 2>&1 ||
    { echo "could not make the Wine prefix $WINEPREFIX" >&2; exit 1; }
drive_c="$WINEPREFIX/drive_c"
mkdir -p "$drive_c/windows/system32/drivers" "$drive_c/Program Files/D-Tools"
[ -f "$drive_c/windows/system32/drivers/Filedisk.sys" ] ||
    echo "FileDisk runs as a bridge under Wine; this file marks it installed." \
        >"$drive_c/windows/system32/drivers/Filedisk.sys"
cp -f "$dist/Daemon.exe" "$drive_c/Program Files/D-Tools/Daemon.exe"
# The virtual drive is made before the wizard picks its own mount letter.
wine "C:\\Program Files\\D-Tools\\Daemon.exe" -install </dev/null >/dev/null 2>&1 ||
    echo "Daemon Tools stand-in could not make its drive" >&2
