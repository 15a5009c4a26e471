#!/usr/bin/env bash
# Builds the Debian package, checks what it holds and declares, installs it into a scratch
# root and asks both installed programs for their version through the launchers (which make
# their Wine prefix under the scratch home). Prints "package check: ok" or what failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deb=$(bash "$root/scripts/package.sh") || { echo "package check: package.sh failed"; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kelvra-package.XXXXXX")
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share"
cleanup() {
    WINEPREFIX="$XDG_DATA_HOME/kelvra/prefix" wineserver -k </dev/null >/dev/null 2>&1
    rm -rf "$scratch"
}
trap cleanup EXIT
problems=()

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/kelvra ./usr/bin/kelvra-patch ./usr/lib/kelvra/kelvra-launch \
    ./usr/lib/kelvra/setup-prefix.sh ./usr/lib/kelvra/KelvraRazoviv.exe \
    ./usr/lib/kelvra/KelvraPatch.exe ./usr/lib/kelvra/isolinux.bin \
    ./usr/lib/kelvra/cdrecord.ini ./usr/lib/kelvra/Mkisofs.exe ./usr/lib/kelvra/FileDisk.exe \
    ./usr/lib/kelvra/Daemon.exe ./usr/lib/kelvra/bspatch.exe ./usr/lib/kelvra/cdrecord.exe \
    ./usr/lib/kelvra/syslinux.exe ./usr/lib/kelvra/Deltree.exe ./usr/lib/kelvra/INSTDRVW.EXE \
    ./usr/lib/kelvra/readcd.exe \
    ./usr/share/applications/kelvra.desktop ./usr/share/applications/kelvra-patch.desktop \
    ./usr/share/icons/hicolor/48x48/apps/kelvra.png; do
    grep -qxF "$f" <<<"$contents" || problems+=("missing $f")
done
depends=$(dpkg-deb -f "$deb" Depends)
for p in wine genisoimage xorriso cdrskin syslinux syslinux-utils fuseiso fusefat mtools \
    dosfstools bsdiff; do
    grep -qE "(^|, )$p(,|$)" <<<"$depends" || problems+=("not a dependency: $p")
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qemu-system-x86 ] || problems+=("qemu-system-x86 not recommended")
for exe in KelvraRazoviv KelvraPatch; do
    size=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/lib/kelvra/$exe.exe" | wc -c)
    [ "$size" -le 1572864 ] || problems+=("$exe.exe is $size bytes, over 1.5 MB")
done

# Into a scratch root: no dependency is installed there, the machine's own Wine runs it.
mkdir -p "$scratch/root/var/lib/dpkg/info" "$scratch/root/var/lib/dpkg/updates" "$HOME"
touch "$scratch/root/var/lib/dpkg/status"
if ! dpkg --root="$scratch/root" --force-depends --force-not-root -i "$deb" \
    >"$scratch/dpkg.log" 2>&1; then
    problems+=("dpkg -i failed: $(tail -n3 "$scratch/dpkg.log")")
fi
check_version() {
    local launcher=$1 expected=$2 got
    got=$("$scratch/root/usr/bin/$launcher" --version 2>"$scratch/$launcher.err")
    [ "$got" = "$expected" ] ||
        problems+=("$launcher --version said '$got', not '$expected' ($(tail -n2 "$scratch/$launcher.err"))")
}
version_of() { sed -nE 's/.*kVersion = "([^"]+)".*/\1/p' "$root/$1"; }
check_version kelvra "KelvraRazoviv $(version_of razoviv/shell/StartupRules.h)"
check_version kelvra-patch "Kelvra Patch $(version_of patch/PatchNaming.h)"
[ -f "$XDG_DATA_HOME/kelvra/prefix/drive_c/windows/system32/drivers/Filedisk.sys" ] ||
    problems+=("the launcher's prefix lacks the FileDisk marker")
[ -f "$XDG_DATA_HOME/kelvra/prefix/drive_c/Program Files/D-Tools/Daemon.exe" ] ||
    problems+=("the launcher's prefix lacks Daemon.exe")

if [ ${#problems[@]} -gt 0 ]; then
    printf 'package check: %s\n' "${problems[@]}"
    exit 1
fi
echo "package check: ok ($(basename "$deb"), $(du -k "$deb" | cut -f1) kB)"
