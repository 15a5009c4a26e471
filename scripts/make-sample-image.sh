#!/usr/bin/env bash
# Makes a small Vrel-like ISO image from files that Debian packages ship, for newcomers and
# tests:
#   make-sample-image.sh OUT.iso [5|4]
# Kind 5 (the default) marks its tree with livecd.sgn and base/bin.mo and holds .mo modules;
# kind 4 has base/bin.img and .img modules. Both boot through isolinux.
set -euo pipefail
out=${1:?usage: make-sample-image.sh OUT.iso [5|4]}
kind=${2:-5}
case "$kind" in
5) ext=mo ;;
4) ext=img ;;
*) echo "kind must be 5 or 4" >&2; exit 2 ;;
esac
isolinux_bin=/usr/lib/ISOLINUX/isolinux.bin
ldlinux_c32=/usr/lib/syslinux/modules/bios/ldlinux.c32
kernel=/usr/lib/syslinux/memdisk # a small bootable image in the kernel's format
for f in "$isolinux_bin" "$ldlinux_c32" "$kernel"; do
    [ -f "$f" ] || { echo "missing $f (packages isolinux, syslinux-common)" >&2; exit 1; }
done

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{base,boot,modules,optional,extra,rootcopy/etc}
cp "$isolinux_bin" "$tree/isolinux.bin"
cp "$ldlinux_c32" "$tree/ldlinux.c32"
cp "$kernel" "$tree/boot/vmlinuz"
printf 'sample initrd\n' | gzip -9n >"$tree/boot/initrd.gz"
[ "$kind" = 5 ] && printf 'Vrel sample\n' >"$tree/livecd.sgn"
# Module files: compressed copies of packaged texts, so that sizes differ from one another.
licenses=/usr/share/common-licenses
gzip -9nc "$licenses/GPL-3" >"$tree/base/bin.$ext"
gzip -9nc "$licenses/GPL-2" >"$tree/base/core.$ext"
gzip -9nc "$licenses/LGPL-2.1" >"$tree/modules/office.$ext"
gzip -9nc "$licenses/Apache-2.0" >"$tree/modules/games.$ext"
gzip -9nc "$licenses/MPL-2.0" >"$tree/optional/devel.$ext"
printf 'Files in /extra are copied to the live system.\n' >"$tree/extra/README.txt"
printf 'vrel-sample\n' >"$tree/rootcopy/etc/hostname"
cat >"$tree/isolinux.cfg" <<'CFG'
default vrel
prompt 1
timeout 50

label vrel
kernel boot/vmlinuz
append initrd=boot/initrd.gz rw copy2ram gui autoexec=xconf;startx quiet

label nogui
kernel boot/vmlinuz
append initrd=boot/initrd.gz rw nodma
CFG
# DOS line ends, as the image's own configuration has them.
sed -i 's/$/\r/' "$tree/isolinux.cfg"

genisoimage -quiet -o "$out" -V VREL -J -R -D \
    -b isolinux.bin -c isolinux.boot -no-emul-boot -boot-load-size 4 -boot-info-table "$tree"
echo "$out"
