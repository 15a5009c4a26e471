#include "PatchNaming.h"

#include "common/BatchText.h"

namespace kelvra::patch {

namespace {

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
    if (lengthA > 5)
        name += a.substr(0, OffsetAfter(a, lengthA - 5));
    name += b.substr(OffsetAfter(b, lengthA + 4));
    name += ".iso";
    return name;
}

bool PatchMayStart(std::string_view oldImage, std::string_view newImage,
                   std::string_view diffFile) {
    return !oldImage.empty() && !newImage.empty() && !diffFile.empty();
}

std::string TemporaryFolderFrom(const std::optional<std::string>& tmp,
                                const std::optional<std::string>& temp,
                                std::string_view currentFolder) {
    // An empty value counts as unset, as in the wizard.
    if (tmp && !tmp->empty() && temp && !temp->empty())
        return *temp;
    return std::string(currentFolder);
}

std::string WorkDirFor(std::string_view temporaryFolder) {
    std::string dir;
    if (!temporaryFolder.empty())
        dir += temporaryFolder.front();
    return dir + ":\\KelvraTemp\\";
}

std::string RefusalMessage(std::string_view oldImage) {
    return "This patch file doesn't seems to be for " + std::string(oldImage);
}

std::string SuccessMessage(std::string_view oldImage) {
    return "File " + std::string(oldImage) + " successfully patched!";
}

std::string FailureMessage(std::string_view newImage) {
    return "The new image " + std::string(newImage) + " was not created.\r\n" +
           "Please check the old image and the diff file.";
}

} // namespace kelvra::patch
