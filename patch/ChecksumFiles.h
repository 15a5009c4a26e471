#pragma once
// The checksums that a publisher gives beside an image: "<image>.sha256", "<image>.md5", or a
// SHA256SUMS / MD5SUMS list naming it, in the formats that sha256sum and md5sum read and write
// (and the BSD "SHA256 (name) = hex" lines). KelvraPatch checks its new image against them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::patch {

enum class DigestKind { Sha256, Md5 };

// "SHA-256" or "MD5", as messages name them.
std::string_view DigestName(DigestKind kind);

struct ExpectedDigest {
    DigestKind kind = DigestKind::Sha256;
    std::string hex;          // lower-case, 64 digits for SHA-256, 32 for MD5
    std::string checksumFile; // the file it was read from
    bool operator==(const ExpectedDigest&) const = default;
};

// The digest that a checksum file's text gives for fileName (compared as Windows compares
// names: letter case ignored, any folder part or leading "./" of the listed name dropped).
// singleFile: the file is named after this one file ("<name>.sha256"); a file of one entry
// names it, whatever name the entry gives or when it gives none. Lines that cannot be read,
// comment lines ("#"), and digests of the wrong length for the kind are passed over.
std::optional<std::string> DigestFromChecksumText(std::string_view text, DigestKind kind,
                                                  std::string_view fileName, bool singleFile);

// Every checksum that is published for the result: "<result name>.sha256", "<result
// name>.md5", "SHA256SUMS" and "MD5SUMS" looked for in the diff file's folder, then in the
// result's folder (once when they are the same). A file that cannot be read or says nothing
// about the result is left out.
std::vector<ExpectedDigest>
FindExpectedDigests(std::string_view resultPath, std::string_view diffPath,
                    const std::function<bool(const std::string&)>& exists,
                    const std::function<std::optional<std::string>(const std::string&)>& read);

} // namespace kelvra::patch
