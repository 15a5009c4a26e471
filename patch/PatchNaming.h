#pragma once
// The patch program's rules that need no window: which diff file fits which image, the name
// of the new image, when "Patch" may be pressed, where the workspace is, and its messages.
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::patch {

inline constexpr std::string_view kApplicationTitle = "Kelvra Patch";
inline constexpr std::string_view kVersion = "1.01";
inline constexpr std::string_view kWindowCaption = "Kelvra Patch by the Kelvra team version 1.01";
inline constexpr std::string_view kImageFilter = "Vrel ISO image file (*.ISO)|*.ISO";
inline constexpr std::string_view kDiffFilter = "Vrel diff files (*.bsdiff)|*.bsdiff";
inline constexpr std::string_view kBspatchExeName = "bspatch.exe";
// The end-of-run message keeps the wizard's caption.
inline constexpr std::string_view kSuccessCaption = "Kelvra creator";

// The file name without folder and without extension (everything from its last dot).
std::string BaseNameOf(std::string_view path);

// True when the diff file's base name starts with the old image's base name, compared
// exactly (letter case counts). An empty old image name fits every diff file.
bool DiffFitsImage(std::string_view oldImage, std::string_view diffFile);

// The new image's name for a diff file that fits: the old image's folder, its base name A
// without the last five characters (the version), the diff's base name B without its first
// Length(A) + 4 characters (A and the separator), and ".iso". Counts are in characters.
// vrel-5.0.6.iso + vrel-5.0.6-to-5.0.7.bsdiff -> vrel-5.0.7.iso beside the old image.
std::string NewImageName(std::string_view oldImage, std::string_view diffFile);

// "Patch" may be pressed when all three names are filled in and the new image has a folder
// (a name without one would land in whatever folder the batch runs in); nothing checks the
// files.
bool PatchMayStart(std::string_view oldImage, std::string_view newImage, std::string_view diffFile);

// True when two paths name the same file as Windows compares names: letter case ignored
// (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters).
bool SamePath(std::string_view a, std::string_view b);

// A new image that would overwrite one of the run's own inputs.
enum class ResultClash { None, OldImage, DiffFile };
ResultClash ResultClashWith(std::string_view oldImage, std::string_view newImage,
                            std::string_view diffFile);

// What the three fields hold, and whether the user chose the new image with its browse
// button (a name the user chose is never replaced by a derived one).
struct PatchChoices {
    std::string oldImage, diffFile, newImage;
    bool newImageChosen = false;
};
// What a change of a field asks of the window, in this order: show the refusal, empty the
// diff file field, set the new image's field.
struct ChoiceOutcome {
    std::optional<std::string> refusal;
    bool clearDiff = false;
    std::optional<std::string> newImage;
    bool operator==(const ChoiceOutcome&) const = default;
};
// Run after the diff file or the old image changed: a diff file that is there is checked
// against the old image (again, when the old image changed), and a derived name follows both.
ChoiceOutcome AfterChoiceChanged(const PatchChoices& choices);

// bspatch writes here, beside the new image; the name is given to the new image only when
// the run succeeded. A file of that name may be the user's: the run takes the first number
// (1, 2, ...) whose name does not exist yet; number 1 has no digit.
std::string TemporaryResultName(std::string_view newImage, int number = 1);
// Numbers a run tries before it gives up.
inline constexpr int kTemporaryResultNumbers = 99;


// Message texts; lines are separated by CR LF.
std::string RefusalMessage(std::string_view oldImage);
std::string SuccessMessage(std::string_view oldImage);
// What follows the success line: the new image's SHA-256, and the checksum files it was
// checked against (or that none was found).
std::string ProofNote(std::string_view sha256, std::string_view verifiedBy);
// reason: bspatch's last error line or the system's message, left out when empty.
std::string FailureMessage(std::string_view newImage, std::string_view reason);
std::string ResultClashMessage(ResultClash clash, std::string_view newImage);
std::string ReplaceQuestion(std::string_view newImage);

} // namespace kelvra::patch
