/*
 * Holds the rules of the burn page as pure text functions: the batch lines that run cdrecord for a
 * bus scan and for a burn, the parsing of the scan's log into recorder entries, the default
 * recorder, the success test over the status records, the user's messages, the recorder's progress
 * read from its log, and readcd's parameters for the read-back. BurnIsoBatchLines and
 * CdrecordCommandCount must agree on how many cdrecord runs record a status, since BurnSucceeded
 * expects that many records.
 */
#include "BurnRules.h"

#include "common/BatchBanner.h"
#include "common/BatchText.h"
#include "common/RunStatus.h"

namespace kelvra::razoviv {

namespace {

// Lines break at CR, LF or CR LF; tabs become four spaces, as the line buffer shows them.
std::vector<std::string> LogLines(std::string_view log) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < log.size(); ++i) {
        char c = log[i];
        if (c == '\r' || c == '\n') {
            // Empty lines between breaks are kept: "a\n\nb" gives "a", "", "b".
            lines.push_back(std::move(line));
            line.clear();
            // CR LF counts as one break.
            if (c == '\r' && i + 1 < log.size() && log[i + 1] == '\n')
                ++i;
        } else if (c == '\t') {
            line += "    ";
        } else {
            line += c;
        }
    }
    // A last line without a break is kept only when it holds something.
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

bool IsBlank(char c) {
    // Spaces and control bytes are blank; the unsigned cast keeps bytes above 127 from counting as
    // blank.
    return static_cast<unsigned char>(c) <= ' ';
}

// The text between the n-th pair of apostrophes (n from 0); up to the line's end when the
// closing one is missing, empty when the pair is not there at all.
std::string Quoted(std::string_view line, int n) {
    size_t open = std::string_view::npos, from = 0;
    for (int i = 0; i <= n; ++i) {
        open = line.find('\'', from);
        if (open == std::string_view::npos)
            return {};
        size_t close = line.find('\'', open + 1);
        // For "x 'A' 'B" with n 1, the closing apostrophe is missing and the result is "B".
        if (i == n)
            return std::string(line.substr(open + 1, close == std::string_view::npos
                                                         ? std::string_view::npos
                                                         : close - open - 1));
        // An unclosed earlier pair leaves no n-th pair.
        if (close == std::string_view::npos)
            return {};
        from = close + 1;
    }
    return {};
}

bool ContainsRw(std::string_view text) {
    // Case-insensitive, anywhere in the text, as in "CD-RW".
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if ((text[i] == 'R' || text[i] == 'r') && (text[i + 1] == 'W' || text[i + 1] == 'w'))
            return true;
    return false;
}

} // namespace

std::vector<std::string> ScanBusBatchLines(std::string_view programFolder) {
    return {"@ECHO OFF", "Del Scanbus.log",
            QuoteBatchPath(std::string(programFolder) + "cdrecord.exe") +
                " -scanbus > ScanBus.log"};
}

RecorderScan ParseScanBusLog(std::string_view log) {
    RecorderScan scan;
    std::vector<std::string> lines = LogLines(log);
    // Walks backwards, so the entries come out in reverse file order, while inserting at the front
    // keeps deviceLines in file order.
    for (size_t i = lines.size(); i-- > 0;) {
        const std::string& line = lines[i];
        if (line.empty() || line.find("Disk") != std::string::npos)
            continue;
        // An apostrophe at index 18 or 19 marks a device line; other lines are skipped.
        if (!((line.size() >= 19 && line[18] == '\'') || (line.size() >= 20 && line[19] == '\'')))
            continue;
        size_t start = 0;
        while (start < line.size() && IsBlank(line[start]))
            ++start;
        std::string device = line.substr(start);
        // Address, then the first and second quoted fields.
        scan.entries.push_back(DeviceAddressOf(device) + " " + Quoted(device, 0) + " " +
                               Quoted(device, 1));
        scan.deviceLines.insert(scan.deviceLines.begin(), std::move(device));
    }
    return scan;
}

int RecorderToSelect(const std::vector<std::string>& entries) {
    // The first entry that mentions RW, else the first entry, or -1 when there are none.
    for (size_t i = 0; i < entries.size(); ++i)
        if (ContainsRw(entries[i]))
            return static_cast<int>(i);
    return entries.empty() ? -1 : 0;
}

std::string DeviceAddressOf(std::string_view entry) {
    size_t start = 0;
    while (start < entry.size() && IsBlank(entry[start]))
        ++start;
    size_t end = start;
    while (end < entry.size() && !IsBlank(entry[end]))
        ++end;
    return std::string(entry.substr(start, end - start));
}

std::string CdrecordPathFor(std::string_view programFolder, std::string_view workDir,
                            bool cdromSource) {
    // The work folder's copy is joined with a backslash; the program folder is used as it stands,
    // with no separator added.
    if (cdromSource)
        return std::string(workDir) + "\\cdrecord.exe";
    return std::string(programFolder) + "cdrecord.exe";
}

std::vector<std::string> BurnIsoBatchLines(const BurnSettings& s) {
    const std::string c = QuoteBatchPath(s.cdrecord);
    const auto recordStatus = [](std::vector<std::string>& lines) {
        for (std::string& line : StatusRecordLines(kCdrecordTool, "BurnISO.log"))
            lines.push_back(std::move(line));
    };
    std::vector<std::string> lines;
    WriteBatchBanner(lines, kRazovivCreatorLine, kBurnFunctionText);
    // The blank run truncates the log with ">" and records a status of its own.
    if (s.erase) {
        lines.emplace_back();
        lines.emplace_back("ECHO Erase the CD-RW first");
        lines.push_back(c + " dev=" + s.device + " -blank=fast > BurnISO.log");
        recordStatus(lines);
    }
    lines.emplace_back();
    lines.emplace_back("ECHO Burn our ISO");
    lines.emplace_back();
    std::string burn = c + " -v -data -dao dev=" + s.device;
    if (s.burnFree)
        burn += " driveropts=burnfree";
    if (s.overburn)
        burn += " -overburn";
    burn += ' ';
    burn += QuoteBatchPath(s.image);
    // After an erase the burn appends, so the erase's output stays in the log; otherwise the burn
    // starts the log anew.
    burn += s.erase ? " >> BurnISO.log" : " > BurnISO.log";
    lines.push_back(std::move(burn));
    recordStatus(lines);
    return lines;
}

int CdrecordCommandCount(const BurnSettings& settings) {
    // Must match the status records that BurnIsoBatchLines writes, one per cdrecord command.
    return settings.erase ? 2 : 1;
}

bool BurnSucceeded(std::string_view log, int commandCount) {
    if (commandCount <= 0)
        return false;
    // Zero or negative counts fail above; here one cdrecord tool name is expected per status
    // record.
    return ToolsSucceeded(log, std::vector<std::string_view>(commandCount, kCdrecordTool));
}

std::string UnusableImageMessage(std::string_view image, bool exists) {
    const std::string name(image);
    return (exists ? name + " is not an ISO image." : "Couldn't find " + name + ".") +
           "\r\nPlease build the image first (Create ISO on the \"Create Kelvra\" page).";
}

std::string BurnSuccessMessage(std::string_view image, std::string_view note) {
    std::string text = std::string(image) + " successfully burned...";
    if (!note.empty())
        text += "\r\n" + std::string(note);
    return text;
}

std::string BurnFailureMessage(std::string_view image, std::string_view reason) {
    std::string text = "Couldn't burn " + std::string(image) + ".\n\r";
    if (!reason.empty())
        text += std::string(reason) + "\n\r";
    return text + "Please check the BurnISO.log file for details";
}

std::optional<RecorderProgress> RecorderProgressOf(std::string_view text) {
    // Scanned backwards for " MB written": the last report counts.
    constexpr std::string_view kTail = " MB written";
    size_t end = text.size();
    while (end > 0) {
        // Searching before end, which is moved back to each match, steps through the reports from
        // last to first: "12 of  700 MB written" gives 12 and 700.
        const size_t at = text.rfind(kTail, end - 1);
        if (at == std::string_view::npos)
            return std::nullopt;
        end = at;
        // "<written> of <blanks><total>" before it.
        size_t i = at;
        auto digitsBefore = [&](std::uint64_t& value) {
            size_t stop = i;
            while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9')
                --i;
            // At most 12 digits, so stoull cannot overflow.
            if (i == stop || stop - i > 12)
                return false;
            value = std::stoull(std::string(text.substr(i, stop - i)));
            return true;
        };
        RecorderProgress p;
        // A report that does not parse falls back to the next earlier " MB written".
        if (!digitsBefore(p.totalMb))
            continue;
        while (i > 0 && text[i - 1] == ' ')
            --i;
        if (i < 3 || text.substr(i - 3, 3) != " of")
            continue;
        i -= 3;
        while (i > 0 && text[i - 1] == ' ')
            --i;
        if (!digitsBefore(p.writtenMb))
            continue;
        return p;
    }
    return std::nullopt;
}

std::string ReadcdParameters(std::string_view device, std::uint64_t imageSize) {
    // Bytes are rounded up to whole 2048-byte sectors: 5000 bytes give 3.
    const std::uint64_t sectors = (imageSize + 2047) / 2048;
    return "dev=" + std::string(device) + " f=- sectors=0-" + std::to_string(sectors);
}

} // namespace kelvra::razoviv
