/*
 * Snapshots all processes, tests each executable entry, narrowed from UTF-16, with
 * ProcessNameMatches, and opens and terminates every match in turn.
 */
#include "tests/support/KillProcessByName.h"

#include "common/Handle.h"
#include "tests/support/ProcessName.h"
#include "common/Unicode.h"

#include <windows.h>
#include <tlhelp32.h>

namespace kelvra {

bool KillProcessByName(const std::string& name) {
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return false;

    bool outcome = false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (!ProcessNameMatches(Narrow(entry.szExeFile), name))
            continue;
        Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
        // Reassigned on each match, so a failed earlier kill is hidden when a later one succeeds.
        outcome = process && TerminateProcess(process.get(), 0);
    }
    return outcome;
}

} // namespace kelvra
