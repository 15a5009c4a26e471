// syslinux.exe [-m] [-a] [-ma] X: : makes the FAT file system behind drive X bootable with the
// distribution's syslinux installer. The drive's folder must be a mount point:
// - of a stick's FAT partition (a block device): the partition gets syslinux's boot sector
//   and ldlinux.sys; with -m the stick gets syslinux's MBR, with -a the partition is marked
//   active in the stick's partition table;
// - of a FAT image file mounted with fusefat -o fsname=IMAGE: the image gets the boot sector
//   and ldlinux.sys.
// The installer writes the file system directly, so it is unmounted for the time of the
// install and mounted again at the same place: no two writers share it.
// KELVRA_TEST_DAMAGE_STICK_FILE=PATH (relative to the stick, with /) changes that file's first
// byte after the install: the tests' way to spoil a stick between the copy and the check.
#include "Bridge.h"

#include <stdexcept>

namespace {

// $1: the switches (letters), $2: the drive's folder. Messages go to standard error, which
// the batch file sends into its log.
constexpr const char* kInstallScript = R"SH(
flags=$1
say() { echo "syslinux.exe: $*" >&2; }
spoil() {
  [ -n "$KELVRA_TEST_DAMAGE_STICK_FILE" ] || return 0
  printf '\377' | dd of="$dir/$KELVRA_TEST_DAMAGE_STICK_FILE" bs=1 count=1 conv=notrunc status=none
}
fail() { say "$*"; exit 1; }
dir=$(readlink -f -- "$2") || fail "the drive's folder $2 does not exist"
# The last of stacked mounts is the one that is seen.
mounted() { findmnt -n -o "$1" -M "$dir" | tail -n 1; }
findmnt -M "$dir" >/dev/null ||
  fail "$dir is not a mount point: mount the stick's FAT partition (or a FAT image with fusefat -o fsname=IMAGE) there"
source=$(mounted SOURCE)
fstype=$(mounted FSTYPE)
options=$(mounted OPTIONS)
sync
case "$fstype" in
fuse|fuse.*|fuseblk)
  image=$source
  [ -f "$image" ] || fail "$dir is a user-space mount whose source ($source) is no image file; mount the FAT image with fusefat -o fsname=IMAGE"
  [ -w "$image" ] || fail "no right to write the image $image"
  fusermount -u "$dir" 2>/dev/null || fusermount3 -u "$dir" || fail "cannot unmount $dir (in use?)"
  # fusefat writes the image until its process ends.
  n=0
  while fuser -s "$image" 2>/dev/null && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done
  # fusefat leaves the FAT's dirty mark, which the installer's mtools would refuse.
  MTOOLS_SKIP_CHECK=1 syslinux --install "$image"
  rc=$?
  err=$(fusefat -o rw+ -o fsname="$image" "$image" "$dir" 2>&1 </dev/null) ||
    { say "cannot mount $image at $dir again: $err"; exit 1; }
  [ $rc -eq 0 ] || fail "the installer failed on $image"
  spoil
  exit 0
  ;;
vfat|msdos)
  dev=$source
  [ -b "$dev" ] || fail "$dev is not a block device"
  [ -w "$dev" ] || fail "no right to write $dev: run as a user who may write the stick (root, or a member of group disk)"
  name=$(basename "$(readlink -f "$dev")")
  part=$(cat "/sys/class/block/$name/partition" 2>/dev/null)
  disk=
  [ -n "$part" ] && disk=/dev/$(basename "$(readlink -f "/sys/class/block/$name/..")")
  case "$flags" in *m*|*a*) [ -z "$disk" ] || [ -w "$disk" ] || fail "no right to write $disk (the stick's MBR and partition table)";; esac
  umount "$dir" 2>/dev/null || udisksctl unmount -b "$dev" >/dev/null || fail "cannot unmount $dir (in use?)"
  syslinux --install "$dev"
  rc=$?
  if [ $rc -eq 0 ] && [ -n "$disk" ]; then
    case "$flags" in *m*)
      dd if=/usr/lib/SYSLINUX/mbr.bin of="$disk" bs=440 count=1 conv=notrunc status=none || rc=1;;
    esac
    case "$flags" in *a*)
      if [ "$part" -ge 1 ] && [ "$part" -le 4 ]; then
        for i in 1 2 3 4; do
          if [ "$i" = "$part" ]; then b='\200'; else b='\000'; fi
          printf "$b" | dd of="$disk" bs=1 seek=$((446 + 16 * (i - 1))) count=1 conv=notrunc status=none || rc=1
        done
      else
        say "partition $part is not a primary partition: not marked active"
      fi;;
    esac
  fi
  mount -o "$options" "$dev" "$dir" 2>/dev/null || udisksctl mount -b "$dev" >/dev/null ||
    { say "cannot mount $dev at $dir again"; exit 1; }
  [ $rc -eq 0 ] || fail "the installer failed on $dev"
  spoil
  exit 0
  ;;
*)
  fail "$dir holds a $fstype file system; syslinux needs FAT: format the stick with FAT32"
  ;;
esac
)SH";

std::vector<std::string> MapSyslinuxArguments(const std::vector<std::string>& arguments) {
    std::string flags, drive;
    for (const std::string& a : arguments) {
        if (a.size() >= 2 && (a[0] == '-' || a[0] == '/') && a[1] != ':') {
            flags += a.substr(1);
        } else if (a.size() >= 2 && a[1] == ':' && drive.empty()) {
            drive = a.substr(0, 2);
        } else {
            throw std::runtime_error("unexpected argument " + a);
        }
    }
    if (drive.empty())
        throw std::runtime_error("usage: syslinux.exe [-ma] X:");
    auto unix = kelvra::bridge::UnixPathOf(drive + "\\");
    if (!unix)
        throw std::runtime_error("drive " + drive + " does not exist");
    return {flags, *unix};
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    return Main(
        {"syslinux.exe", "/bin/sh", {"-c", kInstallScript, "syslinux.exe"}, MapSyslinuxArguments},
        argc, argv);
}
