#pragma once
// One rule for every run's batch file: after each tool it records the tool's status in the
// run's log, and the verdict reads the records back. The command interpreter's own exit code
// says nothing about the tools, and a log's size says little.
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

// "Kelvra status: mkisofs.exe OK" / "Kelvra status: mkisofs.exe FAILED".
std::string StatusLine(std::string_view tool, bool ok);

// The two batch lines that record the status of the tool that ran just before them; `log` is
// the redirection target as the batch names it (a bare name or a quoted path). ECHO leaves the
// error level alone, so the second line sees the tool's status too.
std::vector<std::string> StatusRecordLines(std::string_view tool, std::string_view log);

struct StatusRecord {
    std::string tool;
    bool ok = false;
};

// The records of a log in their order. Lines end at LF, CR LF or CR; blanks around a line are
// ignored; a record inside another line does not count.
std::vector<StatusRecord> StatusRecordsOf(std::string_view log);

// Whether the line (without its line end) is a record.
bool IsStatusLine(std::string_view line);

// Success: the log's last records are the tools named, in this order, each OK. A tool missing
// from the log did not run, which is no success either; records before them belong to an
// earlier run.
bool ToolsSucceeded(std::string_view log, const std::vector<std::string_view>& tools);

// The last tool whose record says it failed; empty when none did.
std::string FailedTool(std::string_view log);

} // namespace kelvra
