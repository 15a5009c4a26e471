// Batch files in the console's code page: real runs of the image build and of KelvraPatch
// from folders whose names the command interpreter must read right (an accent, and the signs
// that mean something to it), and a name it cannot read at all.
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "patch/PatchMainForm.h"
#include "patch/PatchNaming.h"
#include "patch/PatchRun.h"
#include "razoviv_build_test_support.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const char* const kAwkwardFolders[] = {"Café é", "A&B 100% !x! ^y (1)"};

std::string OemBytes(const std::string& utf8) {
    std::wstring wide = Widen(utf8);
    int n = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

TEST(BatchCodePage, TheImageBuildRunsFromAwkwardFolders) {
    for (const char* name : kAwkwardFolders) {
        SCOPED_TRACE(name);
        BuildFixture f(name);
        ASSERT_TRUE(f.Ready());
        const std::string out = f.scratch.Sub(name) + "kelvra.iso";
        f.form->ReadBuildInputs = [&](razoviv::CreateIsoSnapshot& s) {
            s.removals = {f.drive->Root() + "modules\\games.mo"};
        };
        f.RunBuild(out);
        EXPECT_EQ(f.LastMessage().rfind(out + " successfully created...\r\nSHA-256: ", 0), 0u)
            << ReadBytes(f.form->CreateIsoLogFile).value_or("");
        const std::string batch = ReadBytes(f.form->CreateIsoBatchFile).value_or("");
        // The program folder is written whole, in the console's code page, percent doubled.
        std::string written;
        for (const char* c = name; *c; ++c)
            written += *c == '%' ? std::string("%%") : std::string(1, *c);
        EXPECT_NE(batch.find(OemBytes(written)), std::string::npos);
        const std::set<std::string> names = ImageNames(out, f.scratch);
        EXPECT_TRUE(names.count("/modules/office.mo"));
        EXPECT_FALSE(names.count("/modules/games.mo"));
    }
}

class PatchForm : public patch::TMainForm {
  public:
    using patch::TMainForm::TMainForm;
    void OnDestroyed() override {} // the test's loop is not the program's
};

struct PatchRun {
    explicit PatchRun(const std::string& folderName) : folder(scratch.Sub(folderName)) {
        CopyFrom(BridgePath("bspatch.exe"), folder + "bspatch.exe");
        oldImage = folder + "vrel-5.0.6.iso";
        PutFile(oldImage, std::string(3000, 'a') + "old tail");
        ui::Application::Instance().Initialize();
        form = std::make_unique<PatchForm>(folder + "KelvraPatch.exe");
        form->EndStartedProcesses = [] {};
        form->EndProgram = [] {};
        form->Initialize();
    }
    // A real diff made by bsdiff from the old image to the wanted bytes.
    void MakeDiff(const std::string& diffFile, const std::string& wanted) {
        const std::string target = scratch.path() + "wanted.bin";
        PutFile(target, wanted);
        UnixOutput("bsdiff '" + UnixPathOf(oldImage) + "' '" + UnixPathOf(target) + "' '" +
                       UnixPathOf(diffFile) + "'",
                   scratch);
        ASSERT_TRUE(FileExists(diffFile));
    }
    std::string Run() {
        prompts.messages.clear();
        form->JvXPButtonPatch.Click();
        PumpUntil([&] { return !prompts.messages.empty() && !form->JvThreadRunBatch.Running(); },
                  60000);
        return prompts.messages.empty() ? std::string() : prompts.messages.back().text;
    }
    ~PatchRun() { form.reset(); }

    TempFolder scratch;
    TestPrompter prompts;
    std::string folder, oldImage;
    std::unique_ptr<PatchForm> form;
};

TEST(BatchCodePage, KelvraPatchRunsFromAwkwardFolders) {
    for (const char* name : kAwkwardFolders) {
        SCOPED_TRACE(name);
        PatchRun run(name);
        const std::string diff = run.folder + "vrel-5.0.6-to-5.0.7.bsdiff";
        const std::string wanted = std::string(3000, 'a') + "new tail";
        run.MakeDiff(diff, wanted);
        run.form->JvFilenameOld.SetFileName(run.oldImage);
        run.form->JvFilenamePatch.SetFileName(diff);
        ASSERT_EQ(run.form->JvFilenameNew.FileName(), run.folder + "vrel-5.0.7.iso");
        EXPECT_EQ(run.Run().rfind("File " + run.oldImage + " successfully patched!\r\nSHA-256: ", 0),
                  0u);
        EXPECT_EQ(ReadBytes(run.folder + "vrel-5.0.7.iso"), wanted);
    }
}

// A result whose name the console's code page cannot hold: bspatch writes the file that the
// run made for it beforehand, which has a short name the batch file can carry, and the result
// takes its long name afterwards.
TEST(BatchCodePage, AResultNameTheCodePageCannotHoldIsWrittenThroughTheShortName) {
    ASSERT_FALSE(ToOem("日本"));
    PatchRun run("patches");
    const std::string diff = run.folder + "vrel-5.0.6-to-日本.bsdiff";
    run.MakeDiff(diff, "whatever");
    run.form->JvFilenameOld.SetFileName(run.oldImage);
    run.form->JvFilenamePatch.SetFileName(diff);
    const std::string newImage = run.form->JvFilenameNew.FileName();
    ASSERT_EQ(newImage, run.folder + "vrel-日本.iso");
    EXPECT_EQ(run.Run().rfind("File " + run.oldImage + " successfully patched!\r\nSHA-256: ", 0), 0u);
    EXPECT_EQ(ReadBytes(newImage), "whatever");
    EXPECT_FALSE(FileExists(patch::TemporaryResultName(newImage)));
}

TEST(BatchCodePage, PathsForBatchFiles) {
    TempFolder scratch;
    // Held by the code page: unchanged.
    EXPECT_EQ(BatchPathOf("C:\\Café\\x.iso"), "C:\\Café\\x.iso");
    // Not held, but an existing folder has a short name that stands in.
    const std::string folder = scratch.Sub("日本");
    const std::string shortForm = BatchPathOf(folder + "new.iso");
    EXPECT_TRUE(ToOem(shortForm)) << shortForm;
    EXPECT_EQ(shortForm.substr(shortForm.size() - 8), "\\new.iso");
    // Nothing stands in: the message names the path and says what to do.
    const std::string hopeless = scratch.path() + "missing\\日本.iso";
    try {
        BatchPathOf(hopeless);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(hopeless), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("rename it"), std::string::npos);
    }
    // The file itself is in the console's code page.
    const std::string bat = scratch.path() + "x.bat";
    WriteBatchFile(bat, {"CD \"C:\\Café\""});
    EXPECT_EQ(ReadBytes(bat), OemBytes("CD \"C:\\Café\"") + "\r\n");
    EXPECT_NE(OemBytes("é"), "\xE9") << "the console's code page differs from the ANSI one";
}

} // namespace
