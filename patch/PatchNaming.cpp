/*
 * Pure naming and text rules behind the patch window: base names, the fit test between diff file
 * and old image, the derived new image name and the clash test all work on strings, with character
 * counts taken on UTF-8 by skipping continuation bytes. AfterChoiceChanged combines the fit test
 * with NewImageName into one outcome, and SamePath feeds ResultClashWith so that neither the new
 * image nor its temporary name lands on an input. The message builders only assemble text.
 */
#include "PatchNaming.h"

#include "common/PathText.h"

namespace kelvra::patch {

namespace {

// A UTF-8 continuation byte has the bit pattern 10xxxxxx; every other byte starts a character.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CharacterCount(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        n += IsContinuationByte(c) ? 0 : 1;
    return n;
}

// Byte offset just after the first `count` characters (the whole text when it is shorter).
// Names are UTF-8 here; the rule counts characters as the ANSI original counted bytes.
size_t OffsetAfter(std::string_view text, size_t count) {
    // Stops on the lead byte of character count + 1, so for "né-x" (n, a two-byte é, -, x) and
    // count 2 it returns byte 3, the offset of '-'; count 0 gives 0.
    size_t i = 0;
    for (size_t chars = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(text[i])) {
            if (chars == count)
                break;
            ++chars;
        }
    }
    return i;
}

} // namespace

std::string BaseNameOf(std::string_view path) {
    std::string name = FileNameOf(path);
    // Only the last dot counts: "a.b.iso" gives "a.b", and a name with no dot is kept whole.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool DiffFitsImage(std::string_view oldImage, std::string_view diffFile) {
    return BaseNameOf(diffFile).starts_with(BaseNameOf(oldImage));
}

std::string NewImageName(std::string_view oldImage, std::string_view diffFile) {
    const std::string a = BaseNameOf(oldImage);
    const std::string b = BaseNameOf(diffFile);
    const size_t lengthA = CharacterCount(a);
    std::string name = FolderOf(oldImage);
    // With five characters or fewer in A nothing of it is kept; for "vrel-5.0.6" (10 characters)
    // the first 5, "vrel-", stay.
    if (lengthA > 5)
        name += a.substr(0, OffsetAfter(a, lengthA - 5));
    // B loses its first lengthA + 4 characters: 14 for "vrel-5.0.6-to-5.0.7", leaving "5.0.7"; a B
    // no longer than that adds nothing.
    name += b.substr(OffsetAfter(b, lengthA + 4));
    name += ".iso";
    return name;
}

bool PatchMayStart(std::string_view oldImage, std::string_view newImage,
                   std::string_view diffFile) {
    return !oldImage.empty() && !newImage.empty() && !diffFile.empty() &&
           !FolderOf(newImage).empty() && !FileNameOf(newImage).empty();
}

namespace {

// The next code point of UTF-8 text; a stray byte stands for itself.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(text[i++]);
    // The lead byte sets how many continuation bytes follow; a truncated sequence ends at the
    // first byte that is not one, keeping the bits read so far.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    for (; extra > 0 && i < text.size() && IsContinuationByte(text[i]); --extra)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

char32_t UpperCase(char32_t c) {
    // Lower-case ranges whose capitals lie 0x20 below: a–z, Latin-1 à–þ without the division sign,
    // Greek α–ω without final sigma, and Cyrillic а–я; the Cyrillic block 0x450–0x45F sits 0x50
    // below.
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    // Latin Extended-A pairs: upper case first, except in the two runs that start odd.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c & ~char32_t{1};
    // In these runs the odd code point is the capital, so 0x13A becomes 0x139.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 0) ? c - 1 : c;
    return c;
}

} // namespace

bool SamePath(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    // Code points are compared one by one, so "C:/Temp/A.iso" and "c:\temp\a.ISO" match; the loop
    // stops at the shorter text, and only texts used up together are equal.
    while (i < a.size() && j < b.size()) {
        char32_t x = NextCodePoint(a, i), y = NextCodePoint(b, j);
        // Both separators lead to the same folder.
        if (x == U'/')
            x = U'\\';
        if (y == U'/')
            y = U'\\';
        if (UpperCase(x) != UpperCase(y))
            return false;
    }
    return i == a.size() && j == b.size();
}

ResultClash ResultClashWith(std::string_view oldImage, std::string_view newImage,
                            std::string_view diffFile) {
    if (newImage.empty())
        return ResultClash::None;
    // bspatch writes the temporary name first, and a failed run removes it.
    const std::string partial = TemporaryResultName(newImage);
    if (SamePath(newImage, oldImage) || SamePath(partial, oldImage))
        return ResultClash::OldImage;
    if (SamePath(newImage, diffFile) || SamePath(partial, diffFile))
        return ResultClash::DiffFile;
    return ResultClash::None;
}

ChoiceOutcome AfterChoiceChanged(const PatchChoices& choices) {
    ChoiceOutcome out;
    // No diff file yet: the outcome asks nothing of the window.
    if (choices.diffFile.empty())
        return out;
    if (!DiffFitsImage(choices.oldImage, choices.diffFile)) {
        out.refusal = RefusalMessage(choices.oldImage);
        out.clearDiff = true;
        // A derived name belonged to the refused diff file.
        if (!choices.newImageChosen && !choices.newImage.empty())
            out.newImage = "";
        return out;
    }
    if (!choices.newImageChosen)
        out.newImage = NewImageName(choices.oldImage, choices.diffFile);
    return out;
}

std::string TemporaryResultName(std::string_view newImage, int number) {
    // Number 1 gives "x.iso.kelvra-part", number 2 gives "x.iso.kelvra-part2".
    return std::string(newImage) + ".kelvra-part" + (number > 1 ? std::to_string(number) : "");
}

std::string RefusalMessage(std::string_view oldImage) {
    return "This patch file doesn't seems to be for " + std::string(oldImage);
}

std::string SuccessMessage(std::string_view oldImage) {
    return "File " + std::string(oldImage) + " successfully patched!";
}

std::string ProofNote(std::string_view sha256, std::string_view verifiedBy) {
    std::string text = "SHA-256: " + std::string(sha256) + "\r\n";
    // Without a matching checksum file the note says so instead of naming one.
    if (verifiedBy.empty())
        return text + "The new image was not verified: no checksum file was found beside the "
                      "diff file or the new image.";
    return text + "Verified against " + std::string(verifiedBy) + ".";
}

std::string FailureMessage(std::string_view newImage, std::string_view reason) {
    std::string text = "The new image " + std::string(newImage) + " was not created.\r\n";
    if (!reason.empty())
        text += std::string(reason) + "\r\n";
    return text + "Please check the old image and the diff file.";
}

std::string ResultClashMessage(ResultClash clash, std::string_view newImage) {
    const char* what = clash == ResultClash::OldImage ? "the old image" : "the diff file";
    return "The result " + std::string(newImage) + " is " + what + " itself.\r\n" +
           "Please choose another name for the result; " + what + " is needed to patch.";
}

std::string ReplaceQuestion(std::string_view newImage) {
    return "The file " + std::string(newImage) + " already exists.\r\nDo you want to replace it?";
}

} // namespace kelvra::patch
