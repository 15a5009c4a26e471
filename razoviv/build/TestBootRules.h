#pragma once
// Test boot: a virtual machine (QEMU) started on the new image, from its CD drive or, for the
// hybrid image, from a USB disk, so that the user sees it boot before a disc or a stick is
// spent on it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

inline constexpr std::string_view kQemuExe = "qemu-system-x86_64.exe";
inline constexpr int kTestBootMemoryMiB = 1024;

// Where QEMU is looked for, in order: beside the program, then in the usual install folder.
// programFolder ends in a backslash; programFiles is the Program Files folder (may be empty).
std::vector<std::string> QemuCandidates(std::string_view programFolder,
                                        std::string_view programFiles);

// QEMU's command line after the program. The image is named in a -drive option, where a comma
// is doubled. The stick is a snapshot: what the test system writes never reaches the image.
std::string TestBootParameters(std::string_view image, bool stick);

// What the buttons' hints and the message say when QEMU is not found.
std::string QemuMissingText(std::string_view programFolder, std::string_view programFiles);

// The message when the machine could not start or ended at once: the last line that its output
// holds (blank lines and trailing blanks aside), when there is one.
std::string LastOutputLine(std::string_view output);
std::string TestBootFailedMessage(std::string_view image, std::string_view output);

} // namespace kelvra::razoviv
