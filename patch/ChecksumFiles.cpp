/*
 * Finds the digest of one file in the text of a checksum file. Each line is read either as a GNU
 * line (hex first) or as a BSD line (tag, name in brackets, hex). Entries are matched by their
 * last name part. If none matches, a named single-file checksum with exactly one entry still
 * counts. FindExpectedDigests tries four candidate names per folder through the exists and read
 * callbacks it is given. It keeps every hit, so the same image may collect several expected
 * digests.
 */
#include "patch/ChecksumFiles.h"

#include "common/PathText.h"
#include "patch/PatchNaming.h"

#include <cctype>

namespace kelvra::patch {

namespace {

// Hex digits per digest: 64 for the 256-bit SHA-256, 32 for the 128-bit MD5.
std::size_t HexLength(DigestKind kind) {
    return kind == DigestKind::Sha256 ? 64 : 32;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Dropping '\r' as well lets CRLF files, split only on '\n', parse like LF files.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    // Only s is upper-cased, so every prefix passed in must already be upper case. "sha2-256("
    // still matches "SHA2-256".
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

// Exactly `length` hex digits, lower-cased; nothing when there are more, fewer or others.
std::optional<std::string> HexDigest(std::string_view s, std::size_t length) {
    if (s.size() != length)
        return std::nullopt;
    std::string hex;
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        // Lower-casing lets the result be compared directly with the lower-case digests that
        // verification produces.
        hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return hex;
}

// sha256sum writes a name with a line break or backslash in it escaped, and marks the line
// with a leading backslash.
std::string Unescape(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Only \n and \r map to control characters. Any other escaped character, such as a
        // backslash, stands for itself. A lone trailing backslash is kept.
        if (name[i] == '\\' && i + 1 < name.size()) {
            const char next = name[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += name[i];
        }
    }
    return out;
}

struct Entry {
    std::string hex;
    std::optional<std::string> name; // none: a bare digest
};

// The BSD form: "SHA256 (name) = hex", also "SHA256(name)= hex" and "SHA2-256(...)".
std::optional<Entry> BsdEntry(std::string_view line, DigestKind kind) {
    // "SHA256" is tried before the longer tags, and none of them is a prefix of another, so the
    // order decides nothing.
    static constexpr std::string_view kSha[] = {"SHA256", "SHA2-256", "SHA-256"};
    std::size_t tag = 0;
    if (kind == DigestKind::Md5) {
        if (StartsWithNoCase(line, "MD5"))
            tag = 3;
    } else {
        for (std::string_view t : kSha)
            if (StartsWithNoCase(line, t)) {
                tag = t.size();
                break;
            }
    }
    if (tag == 0)
        return std::nullopt;
    std::string_view rest = line.substr(tag);
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    // The last ')' closes the name, so "SHA256 (a(1).iso) = ..." yields the name a(1).iso.
    const std::size_t close = rest.rfind(')');
    if (rest.empty() || rest.front() != '(' || close == std::string_view::npos)
        return std::nullopt;
    std::string_view after = Trim(rest.substr(close + 1));
    if (after.empty() || after.front() != '=')
        return std::nullopt;
    std::optional<std::string> hex = HexDigest(Trim(after.substr(1)), HexLength(kind));
    if (!hex)
        return std::nullopt;
    // The name runs from just after '(' up to just before the closing ')'.
    return Entry{*hex, std::string(rest.substr(1, close - 1))};
}

// The GNU form: "<hex>  <name>", "<hex> *<name>" (read in binary), or "<hex>" alone.
std::optional<Entry> GnuEntry(std::string_view line, DigestKind kind) {
    // A leading backslash marks an escaped name. It is stripped before the hex is read, and the
    // name is unescaped only then.
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    std::size_t end = 0;
    // The hex ends at the first blank; a BSD line fails here because its first word is not hex of
    // the right length.
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    std::optional<std::string> hex = HexDigest(line.substr(0, end), HexLength(kind));
    if (!hex)
        return std::nullopt;
    std::string_view name = line.substr(end);
    // For "<hex>  new.iso" one blank is always dropped and the second ' ' drops here. In "<hex>
    // *new.iso" the '*' drops instead, which leaves "new.iso" both times.
    if (!name.empty())
        name.remove_prefix(1);
    if (!name.empty() && (name.front() == ' ' || name.front() == '*'))
        name.remove_prefix(1);
    name = Trim(name);
    if (name.empty())
        return Entry{*hex, std::nullopt};
    return Entry{*hex, escaped ? Unescape(name) : std::string(name)};
}

// The last part of a listed name: "./new.iso", "images/new.iso" and "images\new.iso" all
// name new.iso.
std::string_view ListedFileName(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

} // namespace

std::string_view DigestName(DigestKind kind) {
    return kind == DigestKind::Sha256 ? "SHA-256" : "MD5";
}

std::optional<std::string> DigestFromChecksumText(std::string_view text, DigestKind kind,
                                                  std::string_view fileName, bool singleFile) {
    // Skips a UTF-8 byte order mark at the start of the text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<Entry> entries;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = Trim(text.substr(0, lf));
        // A last line without '\n' consumes the rest of the text, which ends the loop.
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (line.empty() || line.front() == '#')
            continue;
        // The GNU form is tried first. A line that fits neither form is dropped without a message.
        if (std::optional<Entry> entry = GnuEntry(line, kind))
            entries.push_back(std::move(*entry));
        else if (std::optional<Entry> bsd = BsdEntry(line, kind))
            entries.push_back(std::move(*bsd));
    }
    // The first entry whose last name part matches wins, even if a later entry names the same
    // file.
    for (const Entry& entry : entries)
        if (entry.name && SamePath(ListedFileName(*entry.name), fileName))
            return entry.hex;
    // Example: new.iso.sha256 holding the single line "<hex> *renamed.iso" still gives that hex
    // for new.iso.
    if (singleFile && entries.size() == 1)
        return entries.front().hex;
    return std::nullopt;
}

std::vector<ExpectedDigest>
FindExpectedDigests(std::string_view resultPath, std::string_view diffPath,
                    const std::function<bool(const std::string&)>& exists,
                    const std::function<std::optional<std::string>(const std::string&)>& read) {
    const std::string name = FileNameOf(resultPath);
    // The diff file's folder comes first, so its checksums are listed before those beside the
    // result.
    std::vector<std::string> folders{FolderOf(diffPath)};
    if (!SamePath(folders.front(), FolderOf(resultPath)))
        folders.push_back(FolderOf(resultPath));

    struct Candidate {
        std::string fileName;
        DigestKind kind;
        bool singleFile;
    };
    // Per folder the order is fixed: the two single-file names first, then the two lists.
    const Candidate candidates[] = {
        {name + ".sha256", DigestKind::Sha256, true},
        {name + ".md5", DigestKind::Md5, true},
        {"SHA256SUMS", DigestKind::Sha256, false},
        {"MD5SUMS", DigestKind::Md5, false},
    };
    std::vector<ExpectedDigest> found;
    for (const std::string& folder : folders) {
        for (const Candidate& c : candidates) {
            // The folder text is joined to the name as is, with no separator added here.
            const std::string path = folder + c.fileName;
            if (!exists(path))
                continue;
            std::optional<std::string> text = read(path);
            if (!text)
                continue;
            if (std::optional<std::string> hex =
                    DigestFromChecksumText(*text, c.kind, name, c.singleFile))
                found.push_back({c.kind, *hex, path});
        }
    }
    return found;
}

} // namespace kelvra::patch
