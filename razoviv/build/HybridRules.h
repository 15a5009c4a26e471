#pragma once
// The hybrid step of the image build: with isohybrid.exe beside the program, CreateISO.bat runs
// it on the new image after mkisofs, which gives the image an MBR and a partition entry over
// itself, so that the same file boots from a CD and from a USB stick written raw.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

inline constexpr std::string_view kIsohybridExe = "isohybrid.exe";

// The tool's name in CreateISO.log's status records, and the reason a failure gives when
// isohybrid said nothing.
inline constexpr std::string_view kIsohybridTool = "isohybrid.exe";
inline constexpr std::string_view kIsohybridFailedReason = "isohybrid.exe failed.";

// isohybrid on the image (both paths as the batch file may hold them), its output and errors
// into the log (the 95/98/ME command interpreter cannot redirect the error stream), and its
// status recorded. uefi: the image also carries an El Torito EFI image, which the MBR then
// points at as well. Placed after mkisofs's status, which it runs only when that was zero.
std::vector<std::string> HybridStepLines(std::string_view programFolder, std::string_view image,
                                         bool isWinNT, bool uefi);

// The source's El Torito EFI image, when it boots by EFI too: it has EFI/BOOT/BOOTX64.EFI and
// an EFI image under one of the names that live systems give it. Its name in the image, with
// forward slashes; empty otherwise. exists(path) answers for a path on the source drive.
std::string EfiBootImageOf(char sourceDrive, const std::function<bool(const std::string&)>& exists);

// The success message: which media the new image boots from.
std::string BuildSuccessMessage(std::string_view image, bool hybrid);

} // namespace kelvra::razoviv
