#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kelvra need (only what is missing).
set -euo pipefail
packages=(cmake g++ make googletest
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    wine64 wine xvfb xauth x11-utils imagemagick
    genisoimage xorriso isolinux syslinux-common bsdiff
    fuse3 fuseiso fusefat cdrskin syslinux mtools dosfstools ccache
    syslinux-utils qemu-system-x86 qemu-system-gui)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
