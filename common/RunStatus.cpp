/*
 * Writes and reads back the per-tool status records that a run's batch file appends to its log.
 * StatusLine and StatusRecordLines produce the text, ParseRecord recognises one line, and the
 * readers below split a log into records and judge them. A line counts only when the whole line,
 * once trimmed, is a record.
 */
#include "common/RunStatus.h"

namespace kelvra {

namespace {

constexpr std::string_view kPrefix = "Kelvra status: ";
constexpr std::string_view kOk = " OK";
constexpr std::string_view kFailed = " FAILED";

std::string_view Trimmed(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool ParseRecord(std::string_view line, StatusRecord& record) {
    line = Trimmed(line);
    if (line.substr(0, kPrefix.size()) != kPrefix)
        return false;
    line.remove_prefix(kPrefix.size());
    // The tool is whatever lies between the prefix and the suffix, spaces included, and it must
    // not be empty: "Kelvra status: x.exe OK" gives the tool "x.exe" with ok true.
    for (auto [end, ok] : {std::pair{kOk, true}, std::pair{kFailed, false}}) {
        if (EndsWith(line, end) && line.size() > end.size()) {
            record.tool = std::string(line.substr(0, line.size() - end.size()));
            record.ok = ok;
            return true;
        }
    }
    return false;
}

} // namespace

std::string StatusLine(std::string_view tool, bool ok) {
    return std::string(kPrefix) + std::string(tool) + std::string(ok ? kOk : kFailed);
}

std::vector<std::string> StatusRecordLines(std::string_view tool, std::string_view log) {
    // Exactly one of the two lines fires: the first for an error level of 1 or more, the second
    // for any lower level.
    return {"IF ERRORLEVEL 1 ECHO " + StatusLine(tool, false) + ">> " + std::string(log),
            "IF NOT ERRORLEVEL 1 ECHO " + StatusLine(tool, true) + ">> " + std::string(log)};
}

std::vector<StatusRecord> StatusRecordsOf(std::string_view log) {
    std::vector<StatusRecord> records;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = log.size();
        StatusRecord record;
        if (ParseRecord(log.substr(start, end - start), record))
            records.push_back(std::move(record));
        // A CR LF pair yields an empty line between the CR and the LF, and that line parses as no
        // record.
        start = end + 1;
    }
    return records;
}

bool IsStatusLine(std::string_view line) {
    StatusRecord record;
    return ParseRecord(line, record);
}

bool ToolsSucceeded(std::string_view log, const std::vector<std::string_view>& tools) {
    const std::vector<StatusRecord> records = StatusRecordsOf(log);
    if (tools.empty() || records.size() < tools.size())
        return false;
    // The run's own records are the last ones: a log that a tool started anew may still hold
    // an earlier run's.
    const size_t first = records.size() - tools.size();
    for (size_t i = 0; i < tools.size(); ++i)
        if (!records[first + i].ok || records[first + i].tool != tools[i])
            return false;
    return true;
}

std::string FailedTool(std::string_view log) {
    std::string failed;
    for (const StatusRecord& r : StatusRecordsOf(log))
        if (!r.ok)
            failed = r.tool;
    return failed;
}

} // namespace kelvra
