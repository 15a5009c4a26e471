#include "razoviv/customise/BootLinePreviewRules.h"

#include <algorithm>
#include <cctype>

namespace kelvra::razoviv {

namespace {

// Characters, not bytes: a password typed in another alphabet shows as many stars as keys.
std::string StarsFor(std::string_view utf8) {
    const auto count = std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return std::string(static_cast<size_t>(count), '*');
}

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The word with the value after its password option masked.
std::string MaskedWord(std::string_view word) {
    const std::string lower = Lowered(word);
    size_t value = std::string::npos;
    for (std::string_view option : {std::string_view("webconfig="), std::string_view("passwd=")})
        if (size_t at = lower.find(option); at != std::string::npos)
            value = std::min(value, at + option.size());
    if (value == std::string::npos)
        return std::string(word);
    const std::string_view secret = word.substr(value);
    if (secret == "ask")
        return std::string(word);
    return std::string(word.substr(0, value)) + StarsFor(secret);
}

} // namespace

std::string MaskPasswords(std::string_view line) {
    std::string out;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == ' ') {
            out += ' ';
            ++at;
            continue;
        }
        const size_t end = std::min(line.find(' ', at), line.size());
        out += MaskedWord(line.substr(at, end - at));
        at = end;
    }
    return out;
}

BootLinePreview PreviewBootLine(const std::vector<std::string>& configLines, BootChoices choices) {
    // The options are built from the masked passwords: the clear ones never reach the preview.
    choices.webconfigPasswordText = StarsFor(choices.webconfigPasswordText);
    choices.rootPasswordText = StarsFor(choices.rootPasswordText);
    const std::string options = BuildBootOptionsText(choices);
    BootLinePreview preview;
    for (const std::string& line : configLines) {
        if (line.find("append") == std::string::npos)
            continue;
        ++preview.appendLines;
        // What the source wrote before " rw" stays as it is and may hold a password too.
        preview.line = MaskPasswords(RewriteBootConfigLine(line, options));
    }
    return preview;
}

std::string BootLineNote(const BootLinePreview& preview, bool configRead) {
    if (!configRead || preview.appendLines == 1)
        return {};
    if (preview.appendLines == 0)
        return "The image's isolinux.cfg has no append line: these options are written nowhere.";
    return "The image's isolinux.cfg has " + std::to_string(preview.appendLines) +
           " boot entries: every entry gets these options.";
}

} // namespace kelvra::razoviv
