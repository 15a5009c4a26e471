#!/usr/bin/env bash
# Makes the Debian package build/kelvra_<version>_amd64.deb: the program folder (both programs,
# the bridges, isolinux.bin, cdrecord.ini) in /usr/lib/kelvra, the launchers kelvra and
# kelvra-patch, desktop entries and the icon. Builds the program folder first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
win="$root/build/win"
dist="$win/dist"
cmake -S "$root" -B "$win" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$win" -j "$(nproc)" --target dist >/dev/null

version=$(sed -nE 's/.*kVersion = "([^"]+)".*/\1/p' "$root/razoviv/shell/StartupRules.h")
[ -n "$version" ] || { echo "no version in razoviv/shell/StartupRules.h" >&2; exit 1; }
deb="$root/build/kelvra_${version}_amd64.deb"
stage="$root/build/package"
rm -rf "$stage"
lib="$stage/usr/lib/kelvra"
mkdir -p "$lib" "$stage/usr/bin" "$stage/usr/share/applications" \
    "$stage/usr/share/icons/hicolor/48x48/apps" "$stage/usr/share/doc/kelvra" "$stage/DEBIAN"

cp "$dist"/* "$lib/"
install -m 755 "$root/scripts/setup-prefix.sh" "$root/packaging/kelvra-launch" "$lib/"
for pair in kelvra:KelvraRazoviv kelvra-patch:KelvraPatch; do
    # Found beside itself, so that the package also runs from a scratch root (dpkg --root).
    printf '#!/bin/sh\nexec "$(dirname "$(readlink -f "$0")")/../lib/kelvra/kelvra-launch" %s "$@"\n' \
        "${pair#*:}" >"$stage/usr/bin/${pair%%:*}"
    chmod 755 "$stage/usr/bin/${pair%%:*}"
done
install -m 644 "$root/packaging/kelvra.desktop" "$root/packaging/kelvra-patch.desktop" \
    "$stage/usr/share/applications/"
install -m 644 "$root/packaging/kelvra.png" "$stage/usr/share/icons/hicolor/48x48/apps/"
install -m 644 "$root/README.md" "$stage/usr/share/doc/kelvra/"
chmod 644 "$lib"/*.ini "$lib"/*.bin
chmod 755 "$lib"/*.exe "$lib"/*.EXE "$lib"/*.sh "$lib/kelvra-launch"

size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@SIZE@/$size/" "$root/packaging/control.in" \
    >"$stage/DEBIAN/control"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
