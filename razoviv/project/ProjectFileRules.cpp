/*
 * Turns a Project into the text of a project file and back. ParseProject drops a byte-order mark,
 * splits the text into lines and skips blank and comment lines. It then requires the header and a
 * "version=" line, and hands each remaining key=value line to the reader that Keys() pairs with
 * that key. A reader throws BadValue for a bad value, and the parser turns that into a refusal
 * naming the line. WriteProject writes every key in a fixed order, using the same word tables as
 * the readers.
 */
#include "razoviv/project/ProjectFileRules.h"

#include "razoviv/customise/BootConfigRules.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

namespace kelvra::razoviv {

namespace {

// A word's position here is the value of Project::xorg (see the "boot.xorg" reader and XorgWord),
// so the order must not change.
constexpr std::string_view kXorgWords[] = {"nogui", "gui", "guisafe", "guifast"};
// The words "burn.speed" accepts; the value is kept as this text, not as a number.
constexpr std::string_view kSpeeds[] = {"MAX", "40", "20", "10", "8", "4", "2", "1"};

// Pairs a word of the file with the int it stands for: OneOf maps word to value, and
// WriteProject's word lambda maps value back to word.
struct Named {
    std::string_view word;
    int value;
};
// The values match the ProjectSource enumerators (Cd 0, IsoDefault 1, IsoDaemon 2) and are cast
// straight to them.
constexpr Named kSources[] = {{"cd", 0}, {"iso", 1}, {"daemon", 2}};
constexpr Named kPasswords[] = {{"none", static_cast<int>(PasswordChoice::None)},
                                {"ask", static_cast<int>(PasswordChoice::Ask)},
                                {"password", static_cast<int>(PasswordChoice::TypedNow)}};
// "merge" gives 1, which the reader turns into rootCopyMerge = true.
constexpr Named kRootCopyModes[] = {{"replace", 0}, {"merge", 1}};
constexpr Named kFlags[] = {{"0", 0}, {"1", 1}};

// Builds the comma-separated list used in error messages, e.g. {"a", "b"} gives "a, b".
std::string Joined(std::initializer_list<std::string_view> words) {
    std::string s;
    for (std::string_view w : words)
        s.append(s.empty() ? "" : ", ").append(w);
    return s;
}

// The same list, built from a table's words.
template <size_t N> std::string Choices(const Named (&table)[N]) {
    std::string s;
    for (const Named& n : table)
        s.append(s.empty() ? "" : ", ").append(n.word);
    return s;
}

// Thrown by a key's reader; the parser adds the line.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Match is exact and case-sensitive, with no trimming, so " 1" or "ISO" throws BadValue listing
// the choices.
template <size_t N> int OneOf(std::string_view value, const Named (&table)[N]) {
    for (const Named& n : table)
        if (n.word == value)
            return n.value;
    throw BadValue("\"" + std::string(value) + "\" is not one of " + Choices(table));
}

// Only "0" or "1" is accepted; anything else throws.
bool Flag(std::string_view value) {
    return OneOf(value, kFlags) == 1;
}

// Trims spaces only, not tabs. An empty value gives '\0' (no drive). "e", "E" and "e:" all give
// 'E', e.g. " e: " trims to "e:" and becomes 'E'; "E:\" or "EF" throws.
char Drive(std::string_view value) {
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    if (value.empty())
        return '\0';
    if ((value.size() == 1 || (value.size() == 2 && value[1] == ':'))) {
        const char c = value[0];
        if (c >= 'A' && c <= 'Z')
            return c;
        if (c >= 'a' && c <= 'z')
            return static_cast<char>(c - 'a' + 'A');
    }
    throw BadValue("\"" + std::string(value) + "\" is not a drive letter (such as E:)");
}

// Inverse of Drive: '\0' gives an empty value, 'E' gives "E:".
std::string DriveText(char drive) {
    return drive ? std::string(1, drive) + ":" : std::string();
}

// Valid UTF-8 without overlong forms or surrogates.
bool ValidUtf8(std::string_view s) {
    // The smallest code point allowed for each count of continuation bytes; anything below it is
    // an overlong form.
    static constexpr unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Counts continuation bytes from the lead byte: 110xxxxx gives 1, 1110xxxx gives 2 and
        // 11110xxx gives 3. A stray continuation byte or 0xF8 and up gives -1.
        const int extra = c < 0x80         ? 0
                          : (c >> 5) == 6  ? 1
                          : (c >> 4) == 14 ? 2
                          : (c >> 3) == 30 ? 3
                                           : -1;
        // For extra > 0, the sequence must end inside s; e.g. size 2, i 0, extra 2 gives 2 >= 2,
        // which is refused. For extra 0, the added 1 keeps the test false.
        if (extra < 0 || i + extra >= s.size() + (extra == 0))
            return false;
        // Keeps the lead byte's payload bits; the bit the mask lets through just under the prefix
        // is always 0 for that prefix.
        unsigned cp = c & (0x7F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses overlong forms, values past U+10FFFF and UTF-16 surrogates.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Counts bytes below 0x20 (so tab, CR and LF) and DEL; bytes from 0x80 up are not control
// characters here.
bool HasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// One key: how it is read into the project, and whether it may be given more than once.
struct Key {
    // The full key as written in the file, e.g. "burn.speed".
    std::string name;
    // Gets the value exactly as it follows "=", untrimmed, and throws BadValue to refuse it.
    std::function<void(Project&, std::string_view)> read;
    // Repeating keys append to a list; any other key given twice is refused by the parser.
    bool repeats = false;
};

// Built anew on each parse. Lookup is by name, so the order of entries does not matter.
std::vector<Key> Keys() {
    // Plain text keys store the value verbatim, including any spaces after "=".
    std::vector<Key> keys = {
        {"source.type",
         [](Project& p, std::string_view v) {
             p.source = static_cast<ProjectSource>(OneOf(v, kSources));
         }},
        {"source.image", [](Project& p, std::string_view v) { p.image = v; }},
        {"source.cd-drive", [](Project& p, std::string_view v) { p.cdDrive = Drive(v); }},
        {"add.module", [](Project& p, std::string_view v) { p.modules.emplace_back(v); }, true},
        {"add.optional", [](Project& p, std::string_view v) { p.optional.emplace_back(v); }, true},
        {"add.extra", [](Project& p, std::string_view v) { p.extra.emplace_back(v); }, true},
        {"remove.file", [](Project& p, std::string_view v) { p.removals.emplace_back(v); }, true},
        {"boot.xorg",
         [](Project& p, std::string_view v) {
             const auto* at = std::find(std::begin(kXorgWords), std::end(kXorgWords), v);
             if (at == std::end(kXorgWords))
                 throw BadValue("\"" + std::string(v) + "\" is not one of " +
                                Joined({"nogui", "gui", "guisafe", "guifast"}));
             // The matched word's index becomes xorg, e.g. "guisafe" gives 2.
             p.xorg = static_cast<int>(at - std::begin(kXorgWords));
         }},
        {"boot.webconfig",
         [](Project& p, std::string_view v) {
             p.webconfig = static_cast<PasswordChoice>(OneOf(v, kPasswords));
         }},
        {"boot.root-password",
         [](Project& p, std::string_view v) {
             p.root = static_cast<PasswordChoice>(OneOf(v, kPasswords));
         }},
        {"boot.custom", [](Project& p, std::string_view v) { p.custom = v; }},
        {"rootcopy.folder", [](Project& p, std::string_view v) { p.rootCopyFolder = v; }},
        {"rootcopy.mode",
         [](Project& p, std::string_view v) { p.rootCopyMerge = OneOf(v, kRootCopyModes) == 1; }},
        {"wallpaper", [](Project& p, std::string_view v) { p.wallpaper = v; }},
        {"build.image", [](Project& p, std::string_view v) { p.newImage = v; }},
        {"burn.recorder", [](Project& p, std::string_view v) { p.recorder = v; }},
        {"burn.speed",
         [](Project& p, std::string_view v) {
             if (std::find(std::begin(kSpeeds), std::end(kSpeeds), v) == std::end(kSpeeds))
                 throw BadValue("\"" + std::string(v) + "\" is not one of " +
                                Joined({"MAX", "40", "20", "10", "8", "4", "2", "1"}));
             p.speed = v;
         }},
        {"burn.burnfree", [](Project& p, std::string_view v) { p.burnFree = Flag(v); }},
        {"burn.overburn", [](Project& p, std::string_view v) { p.overburn = Flag(v); }},
        {"burn.erase", [](Project& p, std::string_view v) { p.erase = Flag(v); }},
        {"burn.verify", [](Project& p, std::string_view v) { p.verify = Flag(v); }},
        {"stick.drive", [](Project& p, std::string_view v) { p.stickDrive = Drive(v); }},
        {"stick.verify", [](Project& p, std::string_view v) { p.stickVerify = Flag(v); }},
    };
    // One key for each plain boot option, by its word.
    for (const PlainOption& option : kPlainOptions) {
        // Copied into a std::string so that the lambda owns the word it captures.
        const std::string word(option.word);
        keys.push_back({"boot." + word, [word](Project& p, std::string_view v) {
                            // Erasing first keeps at most one copy of the word; "0" leaves it out.
                            std::erase(p.options, word);
                            if (Flag(v))
                                p.options.push_back(word);
                        }});
    }
    return keys;
}

// Splits on LF and drops one trailing CR, so both CR LF and LF files read alike. "a\n" gives one
// line, "a\n\nb" gives three, and empty text gives none.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Only whole lines are comments; a ';' after a value stays part of the value.
bool Skipped(std::string_view line) {
    const std::string_view t = Trimmed(line);
    return t.empty() || t.front() == ';' || t.front() == '#';
}

} // namespace

// An out-of-range item falls back to "nogui".
std::string_view XorgWord(int item) {
    return item >= 0 && item < static_cast<int>(std::size(kXorgWords)) ? kXorgWords[item]
                                                                       : kXorgWords[0];
}

ProjectReading ParseProject(std::string_view text) {
    ProjectReading r;
    // Sets the error with a 1-based line number, clears any ignored keys and returns a copy of r
    // whose project is still empty.
    auto refuse = [&r](size_t line, const std::string& why) {
        r.error = "Line " + std::to_string(line) + ": " + why;
        r.ignoredKeys.clear();
        return r;
    };
    // The UTF-8 byte-order mark is dropped so that the header can match.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::vector<std::string> lines = SplitLines(text);

    // The header, then the version: which keys this version may not know depends on it.
    size_t at = 0;
    while (at < lines.size() && Skipped(lines[at]))
        ++at;
    if (at == lines.size() || Trimmed(lines[at]) != kProjectHeader)
        return refuse(at < lines.size() ? at + 1 : 1,
                      "this is not a Kelvra project file (it must begin with " +
                          std::string(kProjectHeader) + ")");
    ++at;
    while (at < lines.size() && Skipped(lines[at]))
        ++at;
    int version = 0;
    {
        // With no line left, the empty text fails below and the refusal names the line past the
        // end.
        const std::string_view line = at < lines.size() ? std::string_view(lines[at]) : "";
        const size_t eq = line.find('=');
        const std::string_view value = eq == std::string_view::npos ? "" : line.substr(eq + 1);
        // The key side is trimmed but the value is not, so "version= 1" is refused. Up to six
        // digits keeps stoi within int; "0" and "000" fail the < 1 test.
        if (eq == std::string_view::npos || Trimmed(line.substr(0, eq)) != "version" ||
            value.empty() || value.size() > 6 ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            (version = std::stoi(std::string(value))) < 1)
            return refuse(at + 1, "\"version=\" with a number from 1 up must follow the header");
    }
    // A file from a newer version gets its unknown keys skipped rather than refused; known keys
    // are still checked fully.
    const bool later = version > kProjectVersion;
    ++at;

    const std::vector<Key> keys = Keys();
    Project project;
    std::set<std::string> seen;
    for (; at < lines.size(); ++at) {
        const size_t number = at + 1;
        const std::string& line = lines[at];
        if (Skipped(line))
            continue;
        // The whole line is checked, key included, before any splitting.
        if (!ValidUtf8(line))
            return refuse(number, "the line is not UTF-8 text");
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            return refuse(number, "no \"=\" in \"" + line + "\"");
        // The name is trimmed and the value is not: "a = b" gives name "a" and value " b".
        const std::string name(Trimmed(std::string_view(line).substr(0, eq)));
        const std::string_view value = std::string_view(line).substr(eq + 1);
        // A tab in a value counts as a control character and is refused.
        if (HasControl(value))
            return refuse(number, "the value of " + name + " holds a control character");
        const auto key =
            std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == name; });
        if (key == keys.end()) {
            if (later) {
                r.ignoredKeys.push_back(name + " (line " + std::to_string(number) + ")");
                continue;
            }
            return refuse(number, "unknown key \"" + name + "\"");
        }
        // seen records only non-repeating keys; the insert fails on the second occurrence.
        if (!key->repeats && !seen.insert(name).second)
            return refuse(number, name + " is given twice");
        // Only BadValue becomes a refusal; any other exception leaves ParseProject.
        try {
            key->read(project, value);
        } catch (const BadValue& e) {
            return refuse(number, name + ": " + e.what());
        }
    }
    // In the page's order, whatever order the file gave them in.
    std::vector<std::string> ordered;
    // Words reach options only through the plain-option readers, so each one is found again here.
    for (const PlainOption& option : kPlainOptions)
        if (std::find(project.options.begin(), project.options.end(), option.word) !=
            project.options.end())
            ordered.emplace_back(option.word);
    project.options = std::move(ordered);
    r.project = std::move(project);
    return r;
}

// Every key is written, including empty values and defaults, and list keys get one line per item.
// A throw from line() means no text is returned.
std::string WriteProject(const Project& p) {
    std::string out;
    auto line = [&out](std::string_view key, std::string_view value) {
        if (HasControl(value))
            throw std::invalid_argument("The value of " + std::string(key) +
                                        " holds a line break or another control character.");
        out.append(key).append("=").append(value).append("\r\n");
    };
    // An enum value missing from the table is written as the table's first word ("cd" or "none").
    auto word = [](int value, const auto& table) {
        for (const Named& n : table)
            if (n.value == value)
                return n.word;
        return table[0].word;
    };
    out.append(kProjectHeader).append("\r\n");
    // The current version is written, whatever version the project was read from.
    line("version", std::to_string(kProjectVersion));
    line("source.type", word(static_cast<int>(p.source), kSources));
    line("source.image", p.image);
    line("source.cd-drive", DriveText(p.cdDrive));
    for (const auto& [key, list] :
         {std::pair{"add.module", &p.modules}, std::pair{"add.optional", &p.optional},
          std::pair{"add.extra", &p.extra}, std::pair{"remove.file", &p.removals}})
        for (const std::string& item : *list)
            line(key, item);
    line("boot.xorg", XorgWord(p.xorg));
    // Each plain option is written in kPlainOptions order as 1 or 0, so the reader rebuilds
    // options from these lines.
    for (const PlainOption& option : kPlainOptions)
        line("boot." + std::string(option.word),
             std::find(p.options.begin(), p.options.end(), option.word) != p.options.end() ? "1"
                                                                                           : "0");
    line("boot.webconfig", word(static_cast<int>(p.webconfig), kPasswords));
    line("boot.root-password", word(static_cast<int>(p.root), kPasswords));
    line("boot.custom", p.custom);
    line("rootcopy.folder", p.rootCopyFolder);
    line("rootcopy.mode", p.rootCopyMerge ? "merge" : "replace");
    line("wallpaper", p.wallpaper);
    line("build.image", p.newImage);
    line("burn.recorder", p.recorder);
    line("burn.speed", p.speed);
    line("burn.burnfree", p.burnFree ? "1" : "0");
    line("burn.overburn", p.overburn ? "1" : "0");
    line("burn.erase", p.erase ? "1" : "0");
    line("burn.verify", p.verify ? "1" : "0");
    line("stick.drive", DriveText(p.stickDrive));
    line("stick.verify", p.stickVerify ? "1" : "0");
    return out;
}

} // namespace kelvra::razoviv
