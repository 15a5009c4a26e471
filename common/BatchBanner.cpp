/*
 * Builds the 28-line comment banner at the top of generated batch files: "@ECHO OFF", then a box
 * of "#" borders around the creator line, the function text and a fixed note for readers. BoxLine
 * cuts or pads each text to kBoxTextWidth characters. It counts UTF-8 characters rather than
 * bytes, so the closing "##" lines up on every line.
 */
#include "BatchBanner.h"

#include <iterator>
#include <utility>

namespace kelvra {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte length of the first `count` UTF-8 characters of text, and how many characters that is.
std::pair<size_t, size_t> Utf8Prefix(std::string_view text, size_t count) {
    size_t chars = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (!IsContinuationByte(text[i])) {
            // Breaks only on the lead byte of the character after the wanted ones, so the last
            // counted character keeps all its continuation bytes. For example, "éa" with count 1
            // gives {2, 1}.
            if (chars == count)
                break;
            ++chars;
        }
        ++i;
    }
    return {i, chars};
}

// "REM " plus 76 "#" makes 80 characters.
std::string BorderLine() {
    return "REM " + std::string(76, '#');
}

// 6 + 72 + 2 = 80 characters, as wide as a border.
std::string EmptyBoxLine() {
    return "REM ##" + std::string(72, ' ') + "##";
}

// Lines 11 to 24: what a reader of the file should know about it.
constexpr std::string_view kAboutText[] = {
    "The program that runs this batch file writes it anew before every run,",
    "so changes made here by hand are lost the next time it runs.",
    "",
    "It runs with the folder that holds it as its current folder: file",
    "names without a folder refer to files beside it.",
    "",
    "Where the program follows a tool, the tool's output goes to a log",
    "file in this folder, shown in the program's window while it runs.",
    "Read that log first when a step did not do what was expected.",
    "",
    "Nothing in this file needs to be changed by hand: the program fills",
    "in the paths and options chosen in its window.",
    "",
    "It can be run again from a command prompt opened in this folder.",
};
// Keeps the banner at exactly kBannerLineCount lines: 10 before the about text, 14 of it and 4
// after.
static_assert(std::size(kAboutText) == 14);

} // namespace

std::string BoxLine(std::string_view text, bool functionLine) {
    auto [bytes, chars] = Utf8Prefix(text, kBoxTextWidth);
    std::string line = functionLine ? "REm ## " : "REM ## ";
    line += text.substr(0, bytes);
    // chars never exceeds kBoxTextWidth, so this never underflows. "Main function:" has 14
    // characters and gets 57 spaces: 7 + 14 + 57 + 2 = 80.
    line.append(kBoxTextWidth - chars, ' ');
    line += "##";
    return line;
}

std::vector<std::string> BatchBannerLines(std::string_view creatorLine,
                                          std::string_view functionText) {
    std::vector<std::string> lines;
    lines.reserve(kBannerLineCount);
    lines.push_back("@ECHO OFF");
    lines.push_back(BorderLine());
    lines.push_back(EmptyBoxLine());
    lines.emplace_back(creatorLine);
    lines.push_back(EmptyBoxLine());
    lines.push_back(BoxLine("Main function:"));
    lines.push_back(BoxLine(functionText, true));
    lines.push_back(EmptyBoxLine());
    lines.push_back(BoxLine("About this file:"));
    lines.push_back(EmptyBoxLine());
    for (std::string_view text : kAboutText)
        lines.push_back(BoxLine(text));
    lines.push_back(EmptyBoxLine());
    lines.push_back(BoxLine("Contact: kelvra@example.org"));
    lines.push_back(EmptyBoxLine());
    lines.push_back(BorderLine());
    return lines;
}

void WriteBatchBanner(std::vector<std::string>& lines, std::string_view creatorLine,
                      std::string_view functionText) {
    std::vector<std::string> banner = BatchBannerLines(creatorLine, functionText);
    lines.insert(lines.end(), banner.begin(), banner.end());
}

} // namespace kelvra
