// Judging a patch run by the new image it left.
#include "patch/PatchRun.h"

#include <gtest/gtest.h>

using namespace kelvra::patch;

namespace {

TEST(PatchRun, SuccessOnlyWhenTheRunWroteANonEmptyImage) {
    const FileStamp none{};
    const FileStamp old{true, 4096, 1000};
    struct Case {
        const char* what;
        FileStamp before, after;
        bool written;
    } cases[] = {
        {"created", none, {true, 4096, 2000}, true},
        {"nothing created", none, none, false},
        {"created empty", none, {true, 0, 2000}, false},
        {"existing image rewritten", old, {true, 4096, 3000}, true},
        {"existing image rewritten with another size, same time", old, {true, 8192, 1000}, true},
        {"existing image left alone", old, old, false},
        {"existing image truncated", old, {true, 0, 3000}, false},
        {"existing image removed", old, none, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewImageWritten(c.before, c.after), c.written) << c.what;
}

} // namespace
