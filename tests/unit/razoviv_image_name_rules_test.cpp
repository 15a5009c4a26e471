// Files added on "Add modules" whose names the new image cannot hold are refused at once.
#include "razoviv/customise/ImageNameRules.h"

#include <gtest/gtest.h>

using namespace kelvra::razoviv;

namespace {

// A code page of Latin-1 letters: anything above U+00FF is missing (two-byte UTF-8 leads
// C2 and C3 only).
bool FitsLatin1(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80 && (b & 0xC0) != 0x80 && b != 0xC2 && b != 0xC3)
            return false;
    }
    return true;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(ImageNames, RefusedWhenJolietOrTheListFileCannotHoldThem) {
    struct Case {
        const char* what;
        std::string path, shortPath;
        const char* refusal; // a part of the message; nullptr: accepted
    };
    const Case cases[] = {
        {"equals sign, semicolon and comma", "C:\\dl\\n=;,.mo", "C:\\dl\\N_~1.MO", nullptr},
        {"64 characters", "C:\\dl\\" + Repeat("a", 61) + ".mo", "C:\\dl\\AAAAAA~1.MO", nullptr},
        {"65 characters", "C:\\dl\\" + Repeat("a", 62) + ".mo", "C:\\dl\\AAAAAA~1.MO",
         "is longer than 64 characters"},
        {"64 letters of two bytes each", "C:\\dl\\" + Repeat("\xc3\xa9", 61) + ".mo",
         "C:\\dl\\E~1.MO", nullptr},
        {"characters beyond U+FFFF count twice",
         "C:\\dl\\" + Repeat("\xf0\x9f\x94\x91", 31) + ".mo", "C:\\dl\\X~1.MO",
         "is longer than 64 characters"},
        {"a name of letters the code page lacks", "C:\\dl\\\xd0\xb6.mo", "C:\\dl\\D0B6~1.MO",
         "holds characters that the system's code page lacks: the new image cannot"},
        {"a folder the code page lacks, with a short form", "C:\\\xd0\xb6\\kde.mo",
         "C:\\D0B6~1\\kde.mo", nullptr},
        {"a folder the code page lacks, without a short form", "C:\\\xd0\xb6\\kde.mo",
         "C:\\\xd0\xb6\\kde.mo", "has no short (8.3) name"},
        {"no short form at all", "C:\\dl\\kde.mo", "", "has no short (8.3) name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string refusal = ImageNameRefusal(c.path, c.shortPath, FitsLatin1);
        if (!c.refusal) {
            EXPECT_EQ(refusal, "");
            continue;
        }
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        // The message names the file, so that the user knows which one to rename.
        EXPECT_NE(refusal.find(c.path), std::string::npos) << refusal;
    }
}

} // namespace
