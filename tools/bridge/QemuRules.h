#pragma once
// How the QEMU bridge hands the wizard's test-boot command line to the distribution's QEMU: the
// image named by "file=" in -drive (or by -cdrom, -hda) is a Windows path and becomes a Unix
// path; every other argument stays. In a -drive value a comma is written twice, so the path is
// read up to the first single comma and written back the same way. No windows.h: tested
// natively.
#include <functional>
#include <string>
#include <vector>

namespace kelvra::bridge {

// translate: a Windows path as an absolute Unix path; throws when it has none.
std::vector<std::string>
MapQemuArguments(const std::vector<std::string>& arguments,
                 const std::function<std::string(const std::string&)>& translate);

// The shell command that runs QEMU with the mapped arguments ("$@"): hardware acceleration
// when /dev/kvm can be used (QEMU falls back to plain emulation when it still fails), plain
// emulation otherwise; its error stream into its output, which Wine passes on; a clear line
// when QEMU is not installed. KELVRA_QEMU_ACCEL chooses the accelerator instead (a /dev/kvm
// that opens but cannot run the guest: tcg); KELVRA_QEMU_EXTRA adds options (tests: no
// window, a serial log, a pid file).
std::string QemuShellCommand(const std::string& qemu);

} // namespace kelvra::bridge
