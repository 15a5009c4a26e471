/*
 * Checks ProcessNameMatches, which compares a process snapshot entry with a wanted executable
 * name. An entry matches when its part after the last backslash or drive colon equals the name, or
 * when the whole entry equals it. Only ASCII letters are compared without regard to case, and an
 * empty name never matches.
 */
#include "tests/support/ProcessName.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvra {
namespace {

// The entry may be a bare name, a full path, a native path or a drive-relative name.
struct MatchCase {
    std::string exeEntry;
    std::string name;
    bool matches;
};

TEST(ProcessNameMatches, SnapshotEntriesAgainstNames) {
    const MatchCase cases[] = {
        {"mkisofs.exe", "mkisofs.exe", true},
        {"MKISOFS.EXE", "mkisofs.exe", true},
        {"mkisofs.exe", "MkIsOfS.ExE", true},
        {R"(C:\Program Files\Kelvra\MKISOFS.exe)", "mkisofs.exe", true},
        {R"(\??\C:\tools\mkisofs.exe)", "mkisofs.exe", true},
        {"C:mkisofs.exe", "mkisofs.exe", true},
        // The whole entry may be given as the name, too.
        {R"(C:\Tools\mkisofs.exe)", R"(c:\tools\MKISOFS.EXE)", true},
        {"mkisofs.exe.bak", "mkisofs.exe", false},
        {R"(C:\x\mkisofs.exe.bak)", "mkisofs.exe", false},
        {"mkisofs.exe", "mkisofs", false},
        {"xmkisofs.exe", "mkisofs.exe", false},
        {R"(C:\mkisofs.exe\cdrecord.exe)", "mkisofs.exe", false},
        {R"(C:\Tools\mkisofs.exe)", R"(Tools\mkisofs.exe)", false},
        {"mkisofs.exe", "", false},
        // Only ASCII letters are folded: other bytes must be equal as they are.
        {"\xC3\xA4pfel.exe", "\xC3\x84PFEL.EXE", false},
        {"\xC3\xA4pfel.exe", "\xC3\xA4PFEL.EXE", true},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(ProcessNameMatches(c.exeEntry, c.name), c.matches)
            << '"' << c.exeEntry << "\" vs \"" << c.name << '"';
}

} // namespace
} // namespace kelvra
