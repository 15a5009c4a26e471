/*
 * Plain text rules for isolinux.cfg and syslinux.cfg, with no windows or files. Loading runs
 * SplitConfigLines and then LastAppendLine, and that append line feeds PresetFromAppendLine and
 * CustomTextFromAppendLine to preset the page. Saving runs BuildBootOptionsText and then
 * RewriteBootConfig, which replaces everything from " rw" on each append line. The kPlainOptions
 * table is shared by the builder, the preset and the custom-text extraction, so a word added there
 * is written, recognised and stripped in the same way.
 */
#include "razoviv/customise/BootConfigRules.h"

#include "common/PathText.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kelvra::razoviv {

namespace {

// Case-sensitive, unlike FindIgnoringCase.
bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Position of part in text in any letter case, from `from` on.
size_t FindIgnoringCase(std::string_view text, std::string_view part, size_t from = 0) {
    // An empty part never matches. A `from` past the end also gives npos, because the loop
    // condition fails at once.
    if (part.empty() || text.size() < part.size())
        return std::string_view::npos;
    for (size_t i = from; i + part.size() <= text.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < part.size() && same; ++k)
            same = Lower(text[i + k]) == Lower(part[k]);
        if (same)
            return i;
    }
    return std::string_view::npos;
}

// The value of an option such as "webconfig=": from after its first occurrence to the next
// blank; empty when no blank follows.
std::optional<std::string> OptionValue(std::string_view line, std::string_view option) {
    // Only the first occurrence is used, and the match is case-sensitive. For example,
    // "webconfig=abc quiet" gives "abc", "webconfig=abc" at the end gives "", and a line without
    // the option gives nullopt.
    size_t at = line.find(option);
    if (at == std::string_view::npos)
        return std::nullopt;
    size_t start = at + option.size();
    size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos)
        return std::string();
    return std::string(line.substr(start, blank - start));
}

// The text without every blank-separated word that holds a password option: the word is
// taken whole, value and all, so that no part of a password is left behind. The blanks stay.
std::string WithoutPasswordWords(std::string_view text) {
    std::string out;
    // Each blank is copied, so removed words leave their blanks behind: "a passwd=x b" becomes "a
    // b".
    for (size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            out += ' ';
            ++at;
            continue;
        }
        // The min turns npos into the text's end for the last word.
        size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        if (FindIgnoringCase(word, "webconfig=") == std::string_view::npos &&
            FindIgnoringCase(word, "passwd=") == std::string_view::npos)
            out += word;
        at = end;
    }
    return out;
}

// True for bytes 0 to 32, which covers the blank, tab, CR and LF.
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

// Removes each non-overlapping occurrence, left to right. The search resumes in the unmodified
// text, so a removal cannot join its neighbours into a new match. For example, "GUI guifast"
// without "gui" gives " fast".
std::string DeleteIgnoringCase(std::string text, std::string_view word) {
    if (word.empty())
        return text;
    std::string out;
    size_t from = 0;
    for (size_t at; (at = FindIgnoringCase(text, word, from)) != std::string::npos;) {
        out.append(text, from, at - from);
        from = at + word.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

// Linear lookup in kPlainOptions; an unknown word throws out_of_range.
std::size_t PlainOptions::IndexOf(std::string_view word) {
    for (std::size_t i = 0; i < kPlainOptionCount; ++i)
        if (kPlainOptions[i].word == word)
            return i;
    throw std::out_of_range("no boot option " + std::string(word));
}

// Each word is followed by one blank, so the result ends in a blank, or is empty when nothing is
// chosen. PresetFromAppendLine relies on that blank when it looks for "word ".
std::string BuildBootOptionsText(const BootChoices& c) {
    std::string o;
    auto addGroup = [&](OptionGroup group) {
        for (std::size_t i = 0; i < kPlainOptionCount; ++i)
            if (kPlainOptions[i].group == group && c.plain.At(i))
                o += std::string(kPlainOptions[i].word) + " ";
    };
    // The order is fixed: CD words, X mode, hardware words, passwords, boot words, then the custom
    // text.
    addGroup(OptionGroup::Cd);
    switch (c.xorg) {
    case xoGui:
        o += "gui autoexec=xconf;startx ";
        break;
    case xoGuiSafe:
        o += "guisafe autoexec=startx ";
        break;
    case xoGuiFast:
        o += "guifast autoexec=xconf;flux ";
        break;
    // Any other X index adds no word.
    default:
        break;
    }
    addGroup(OptionGroup::Hardware);
    // The ask form and a password are independent, so both can appear.
    if (c.webconfigAsk)
        o += "webconfig=ask ";
    if (c.webconfigPassword)
        o += "webconfig=" + c.webconfigPasswordText + " ";
    if (c.rootAsk)
        o += "passwd=ask ";
    if (c.rootPassword)
        o += "passwd=" + c.rootPasswordText + " ";
    addGroup(OptionGroup::Boot);
    if (!c.custom.empty())
        o += c.custom + " ";
    return o;
}

BootPreset PresetFromAppendLine(std::string_view line) {
    BootPreset p;
    // The later tests win: "guifast" also contains "gui".
    if (Contains(line, "gui") || Contains(line, "autoexec=xconf;startx"))
        p.xorg = xoGui;
    if (Contains(line, "guisafe") || Contains(line, "autoexec=startx"))
        p.xorg = xoGuiSafe;
    if (Contains(line, "guifast") || Contains(line, "autoexec=xconf;flux"))
        p.xorg = xoGuiFast;
    for (std::size_t i = 0; i < kPlainOptionCount; ++i)
        p.plain.SetAt(i, Contains(line, std::string(kPlainOptions[i].word) + " "));
    // When the value is "ask", webconfigValue is also "ask"; PresetBootOptions turns that into the
    // ask box.
    p.webconfigAsk = Contains(line, "webconfig=ask ");
    p.rootAsk = Contains(line, "passwd=ask ");
    p.webconfigValue = OptionValue(line, "webconfig=");
    p.rootValue = OptionValue(line, "passwd=");
    return p;
}

// Takes everything after the first case-sensitive " rw", then removes the password words, X words
// and plain option words, and trims. For example, "append a rw gui extra" gives "extra"; a line
// without " rw" gives "".
std::string CustomTextFromAppendLine(std::string_view line) {
    size_t rw = line.find(" rw");
    if (rw == std::string_view::npos)
        return {};
    // The password options go first and by whole words: deleting a value wherever it occurs
    // would build a password out of the text around it.
    std::string rest = WithoutPasswordWords(line.substr(rw + 3));
    // The longer words come before "gui", so "guisafe" is not cut down to "safe".
    static constexpr std::string_view kXorgWords[] = {
        "guisafe", "guifast", "gui", "autoexec=xconf;startx", "autoexec=xconf;flux",
        "autoexec=startx"};
    for (std::string_view word : kXorgWords)
        rest = DeleteIgnoringCase(std::move(rest), word);
    // The hardware's words first, as the page has always taken them out.
    for (OptionGroup group : {OptionGroup::Hardware, OptionGroup::Cd, OptionGroup::Boot})
        for (const PlainOption& option : kPlainOptions)
            if (option.group == group)
                rest = DeleteIgnoringCase(std::move(rest), option.word);
    // Trims blanks and control bytes at both ends, including those left behind by the deletions.
    size_t first = 0, last = rest.size();
    while (first < last && IsBlankOrControl(rest[first]))
        ++first;
    while (last > first && IsBlankOrControl(rest[last - 1]))
        --last;
    return rest.substr(first, last - first);
}

// Splits on LF and drops one CR before each LF. For example, "a\r\nb\n" gives ["a","b"], with no
// empty entry after the final LF. A CR on an unterminated last line stays: "a\r" gives ["a\r"].
// Empty text gives no lines.
std::vector<std::string> SplitConfigLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        if (lf != std::string_view::npos && end > start && text[end - 1] == '\r')
            --end;
        lines.emplace_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

// The last line containing "append" anywhere, case-sensitive; "" when there is none.
std::string LastAppendLine(const std::vector<std::string>& lines) {
    std::string last;
    for (const std::string& line : lines)
        if (Contains(line, "append"))
            last = line;
    return last;
}

std::string RewriteBootConfigLine(std::string_view line, std::string_view options) {
    // Every line is cut before its first " rw" in any case, not only append lines; a line without
    // " rw" stays whole. Append lines then get " rw " plus the options. For example, "append x rw
    // old" with "quiet " gives "append x rw quiet ".
    std::string kept(line.substr(0, std::min(line.size(), FindIgnoringCase(line, " rw"))));
    if (Contains(line, "append"))
        kept += " rw " + std::string(options);
    return kept;
}

// One output line per input line, in the same order.
std::vector<std::string> RewriteBootConfig(const std::vector<std::string>& lines,
                                           std::string_view options) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines)
        out.push_back(RewriteBootConfigLine(line, options));
    return out;
}

// Removes each case-sensitive "boot/": "kernel /boot/vmlinuz" becomes "kernel /vmlinuz". For
// dkImgModules, an append line without " probeusb" also gets it.
std::vector<std::string> UsbBootConfig(const std::vector<std::string>& lines,
                                       TDistroKind distroKind) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) {
        std::string usb;
        size_t from = 0;
        for (size_t at; (at = line.find("boot/", from)) != std::string::npos; from = at + 5)
            usb.append(line, from, at - from);
        usb.append(line, from, std::string::npos);

        if (distroKind == dkImgModules && Contains(usb, "append") && !Contains(usb, " probeusb")) {
            // After the first " rw" that is a word of its own; at the end when there is none.
            size_t at = 0;
            // A " rw" followed by a non-blank, as in " rwx", is skipped. A " rw" that ends the
            // line is accepted, so "append a rw" becomes "append a rw probeusb".
            while ((at = FindIgnoringCase(usb, " rw", at)) != std::string::npos &&
                   at + 3 < usb.size() && usb[at + 3] != ' ')
                ++at;
            if (at == std::string::npos)
                usb += " probeusb";
            else
                usb.insert(at + 3, " probeusb");
        }
        out.push_back(std::move(usb));
    }
    return out;
}

// A CD source proposes Kelvra.iso in the desktop folder. Otherwise "My" is put before the image's
// file name, in the image's folder.
std::string ProposedImageName(bool cdSource, std::string_view isoFile,
                              std::string_view desktopFolder) {
    if (cdSource)
        return std::string(desktopFolder) + "\\Kelvra.iso";
    return FolderOf(isoFile) + "My" + FileNameOf(isoFile);
}

} // namespace kelvra::razoviv
