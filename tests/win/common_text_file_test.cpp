/*
 * Checks WriteTextFile on Windows by writing into a TempFolder and comparing the raw bytes read
 * back. Every line, the last included, gets CR LF, and an existing file is replaced. Text is
 * converted to the ANSI code page, while the path may use characters outside it. A line the code
 * page cannot hold throws std::runtime_error and leaves the old bytes, and a failure's message
 * names both the path and the system's text.
 */
#include "common/SystemError.h"
#include "common/TextFile.h"
#include "common_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kelvra {
namespace {

using test::ReadBytes;
using test::TempFolder;

TEST(WriteTextFile, EveryLineEndsInCrLf) {
    TempFolder temp;
    const std::string path = temp.path() + "lines.txt";
    struct Case {
        std::vector<std::string> lines;
        std::string bytes;
    };
    // An empty list gives an empty file, not a lone CR LF, and blanks and tabs at a line's end are
    // kept as written.
    const Case cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"@ECHO OFF"}, "@ECHO OFF\r\n"},
        {{"@ECHO OFF", "", "echo x > rel.log"}, "@ECHO OFF\r\n\r\necho x > rel.log\r\n"},
        {{"a\tb ", " "}, "a\tb \r\n \r\n"},
    };
    // Every case writes the same path, so each one also shows that the earlier case's content is
    // gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lines));
        WriteTextFile(path, c.lines);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

TEST(WriteTextFile, ReplacesAnExistingFile) {
    TempFolder temp;
    const std::string path = temp.path() + "CreateISO.bat";
    test::WriteBytes(path, std::string(1000, 'z'));
    WriteTextFile(path, {"new"});
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST(WriteTextFile, WritesTheAnsiCodePage) {
    // The test session's prefix runs with the Western European code page.
    ASSERT_EQ(GetACP(), 1252u);
    TempFolder temp;
    const std::string path = temp.path() + "ansi.txt";
    WriteTextFile(path, {"caf\xC3\xA9 \xE2\x82\xAC", "\xC3\x9F"});
    EXPECT_EQ(ReadBytes(path), "caf\xE9 \x80\r\n\xDF\r\n");
}

TEST(WriteTextFile, PathOutsideTheCodePageWorks) {
    TempFolder temp;
    const std::string path = temp.path() + "\xD0\x96 \xE4\xB8\xAD.bat";
    WriteTextFile(path, {"x"});
    EXPECT_EQ(ReadBytes(path), "x\r\n");
}

TEST(WriteTextFile, CharacterOutsideTheCodePageThrowsAndLeavesTheFile) {
    TempFolder temp;
    const std::string path = temp.path() + "kept.txt";
    test::WriteBytes(path, "old\r\n");
    // The bad text is the second line, after a good one, yet the file must still hold exactly its
    // old bytes.
    for (const char* text : {"\xF0\x9F\x98\x80", "\xE4\xB8\xAD", "ok \xD0\x96"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(WriteTextFile(path, {"fine", text}), std::runtime_error);
        EXPECT_EQ(ReadBytes(path), "old\r\n");
    }
}

TEST(WriteTextFile, FailureCarriesThePathAndTheSystemMessage) {
    TempFolder temp;
    const std::string path = temp.path() + "missing folder\\x.bat";
    const std::string message = SystemMessage(ERROR_PATH_NOT_FOUND);
    // Guards the find below: an empty message would always be found at position 0, so the check
    // would pass whatever the exception said.
    ASSERT_FALSE(message.empty());
    try {
        WriteTextFile(path, {"x"});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        EXPECT_NE(what.find(path), std::string::npos) << what;
        EXPECT_NE(what.find(message), std::string::npos) << what;
    }
}

} // namespace
} // namespace kelvra
