// A burn as a user does it, in-process with the real cdrecord bridge beside the program: the
// bus scan finds the file-backed recorder of cdrecord.ini, Burn ISO writes a small image made
// with genisoimage into the recorder's "disc" file through libburn, the view ends holding the
// log, and the verdict names the image. Also: erase first, and a recorder that cannot be
// written.
#include "razoviv_startup_fixture.h"

#include "Bridge.h"
#include "common/ExecAndWait.h"
#include "common/RunStatus.h"
#include "tests/support/KillProcessByName.h"
#include "razoviv/burn/BurnRules.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kelvra {
namespace {

using razoviv::TMainForm;
using test::EnvironmentGuard;
using test::PrefixDrive;
using test::ProgramFolder;
using test::ReadBytes;
using test::StartedForm;
using test::WriteBytes;

// An edit control's text: every line break CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

const std::string kVerified =
    " successfully burned...\r\nThe disc was read back and equals the image.";

struct BridgeBurn {
    BridgeBurn()
        : drive('L'), temp(MakeTemp(drive)), tmpVar(L"TMP", temp), tempVar(L"TEMP", temp),
          folder({"isolinux.bin", "Mkisofs.exe"}) {
        std::optional<std::string> bridge = bridge::DosPathOf(KELVRA_CDRECORD_BRIDGE);
        std::optional<std::string> reader = bridge::DosPathOf(KELVRA_READCD_BRIDGE);
        bridgeCopied = bridge && reader &&
                       CopyFileW(Widen(*bridge).c_str(),
                                 Widen(folder.Path() + "cdrecord.exe").c_str(), FALSE) &&
                       CopyFileW(Widen(*reader).c_str(), Widen(folder.Path() + "readcd.exe").c_str(),
                                 FALSE);
        disc = folder.Path() + "disc.iso";
        discUnix = bridge::UnixPathOf(disc).value_or("");
        // The second recorder's folder does not exist: nothing can be written there. The
        // third recorder's disc is a pipe without a reader: its burn runs until it is ended.
        // The pipe lies outside the prefix's drives, since Wine blocks opening it.
        pipe = "/tmp/kelvra-burn-test-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount()) + ".pipe";
        WriteBytes(folder.Path() + "cdrecord.ini", "# test recorders\n9,0,0 " + discUnix +
                                                       "\n9,1,0 " + discUnix +
                                                       ".missing/disc.iso\n9,2,0 " + pipe + "\n");
        image = MakeImage();
        s = std::make_unique<StartedForm>(folder);
        if (s->started)
            s->form->SourceMode = razoviv::smFileDisk;
    }
    ~BridgeBurn() {
        // A burn still running would keep the worker, and so this test, waiting for ever.
        if (s && s->form && burn().JvThreadBurnISO.Running()) {
            KillProcessByName("Cdrecord.exe");
            WaitForVerdict();
        }
        bridge::RunUnixProgram("/bin/rm", {"-f", pipe});
    }
    static std::string MakeTemp(const PrefixDrive& d) {
        std::string t = d.Root() + "Temp";
        CreateDirectoryW(Widen(t).c_str(), nullptr);
        return t;
    }
    // A small image made with genisoimage, in a folder whose name needs quoting in a batch.
    std::string MakeImage() {
        const std::string tree = folder.Path() + "tree\\";
        CreateDirectoryW(Widen(tree).c_str(), nullptr);
        WriteBytes(tree + "readme.txt", std::string(5000, 'k'));
        const std::string images = folder.Path() + "My Images & 100%\\";
        CreateDirectoryW(Widen(images).c_str(), nullptr);
        const std::string iso = images + "vrel.iso";
        std::optional<std::string> treeUnix = bridge::UnixPathOf(tree);
        std::optional<std::string> isoUnix = bridge::UnixPathOf(images);
        if (!treeUnix || !isoUnix)
            return {};
        std::optional<int> rc =
            bridge::RunUnixProgram("/usr/bin/genisoimage", {"-quiet", "-V", "VREL", "-o",
                                                            *isoUnix + "vrel.iso", *treeUnix});
        return rc == 0 ? iso : std::string();
    }
    bool Ready() const {
        return drive.Defined() && bridgeCopied && !discUnix.empty() && !image.empty() && s->started;
    }
    TMainForm& form() { return *s->form; }
    razoviv::BurnPage& burn() { return s->form->Burn; }

    // Scans, picks the recorder and presses Burn ISO.
    bool StartBurn(const std::string& recorder) {
        if (!form().FillRecorderList())
            return false;
        for (int i = 0; i < burn().JvComboBoxDevice.Count(); ++i)
            if (burn().JvComboBoxDevice.Item(i).rfind(recorder, 0) == 0)
                burn().JvComboBoxDevice.SetItemIndex(i);
        burn().JvEditISOToBurn.SetText(image);
        s->prompts.messages.clear();
        burn().JvXPButtonBurn.Click();
        return burn().JvThreadBurnISO.Running();
    }
    // Burns; true when the verdict came.
    bool Burn(const std::string& recorder) { return StartBurn(recorder) && WaitForVerdict(); }
    bool WaitForVerdict() {
        return test::PumpUntil(
            [&] { return !s->prompts.messages.empty() && !burn().JvThreadBurnISO.Running(); },
            120000);
    }
    std::string Log() { return ReadBytes(form().BurnIsoLogFile).value_or(""); }

    PrefixDrive drive;
    std::string temp;
    EnvironmentGuard tmpVar, tempVar;
    ProgramFolder folder;
    bool bridgeCopied = false;
    std::string disc, discUnix, image, pipe;
    std::unique_ptr<StartedForm> s;
};

TEST(RazovivBurnBridge, BurnsTheImageIntoTheFileBackedRecorder) {
    BridgeBurn b;
    ASSERT_TRUE(b.Ready());
    ASSERT_TRUE(b.form().FillRecorderList());
    EXPECT_EQ(b.burn().JvComboBoxDevice.Items(),
              (std::vector<std::string>{"9,2,0 Kelvra   Disc file RW    ",
                                        "9,1,0 Kelvra   Disc file RW    ",
                                        "9,0,0 Kelvra   Disc file RW    "}));

    ASSERT_TRUE(b.Burn("9,0,0"));
    ASSERT_EQ(b.s->prompts.messages.size(), 1u);
    EXPECT_EQ(b.s->prompts.messages[0].text, b.image + kVerified) << b.Log();
    EXPECT_EQ(b.s->prompts.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    // The disc holds the image byte for byte, followed by the burner's padding only.
    std::string iso = ReadBytes(b.image).value_or("x"), disc = ReadBytes(b.disc).value_or("");
    ASSERT_GE(disc.size(), iso.size());
    EXPECT_TRUE(disc.compare(0, iso.size(), iso) == 0);
    EXPECT_EQ(disc.find_first_not_of('\0', iso.size()), std::string::npos);
    const std::string log = b.Log();
    EXPECT_NE(log.find("stdio:" + b.discUnix), std::string::npos) << log;
    EXPECT_EQ(b.burn().MemoBurnISO.LogText(), WithCrLf(log));
    EXPECT_EQ(b.form().JvStatusBar1.SimpleText(), "Done. ");
}

// After the burn the disc is read back through readcd and compared with the image: a disc that
// was changed between the two is a failed burn that names where it differs.
TEST(RazovivBurnBridge, TheDiscIsReadBackAndComparedWithTheImage) {
    BridgeBurn b;
    ASSERT_TRUE(b.Ready());
    struct Case {
        const char* what;
        bool verify;
        const char* damageAt; // the disc's byte that changes before the read-back
        bool readcd;
        std::string message;
        UINT icon;
    } cases[] = {
        {"a good disc", true, nullptr, true, b.image + kVerified, MB_ICONINFORMATION},
        {"a byte changed after the burn", true, "40000", true,
         "Couldn't burn " + b.image +
             ".\n\rThe disc differs from the image at byte 40000.\n\rPlease check the BurnISO.log "
             "file for details",
         MB_ICONERROR},
        {"the first byte changed", true, "0", true,
         "Couldn't burn " + b.image +
             ".\n\rThe disc differs from the image at byte 0.\n\rPlease check the BurnISO.log "
             "file for details",
         MB_ICONERROR},
        {"not asked for", false, "40000", true, b.image + " successfully burned...",
         MB_ICONINFORMATION},
        {"no readcd beside the program", true, nullptr, false,
         b.image +
             " successfully burned...\r\nThe disc was not verified: readcd.exe was not found "
             "beside the program.",
         MB_ICONINFORMATION},
    };
    const std::string readcd = b.folder.Path() + "readcd.exe";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvironmentGuard damage(L"KELVRA_TEST_DAMAGE_DISC_AT",
                                c.damageAt ? std::optional<std::string>(c.damageAt)
                                           : std::nullopt);
        if (!c.readcd)
            MoveFileW(Widen(readcd).c_str(), Widen(readcd + ".away").c_str());
        b.burn().verify.SetChecked(c.verify);
        ASSERT_TRUE(b.Burn("9,0,0"));
        if (!c.readcd)
            MoveFileW(Widen(readcd + ".away").c_str(), Widen(readcd).c_str());
        ASSERT_EQ(b.s->prompts.messages.size(), 1u);
        EXPECT_EQ(b.s->prompts.messages[0].text, c.message) << b.Log();
        EXPECT_EQ(b.s->prompts.messages[0].flags & MB_ICONMASK, c.icon);
        EXPECT_TRUE(b.burn().JvXPButtonBurn.Enabled());
    }
    // The check is on again for the next burn only when the user sets it.
    EXPECT_TRUE(b.burn().verify.Checked());
}

TEST(RazovivBurnBridge, EraseBlanksTheDiscBeforeTheBurn) {
    BridgeBurn b;
    ASSERT_TRUE(b.Ready());
    ASSERT_TRUE(b.Burn("9,0,0"));
    b.burn().JvCheckBoxErase.SetChecked(true);
    ASSERT_TRUE(b.Burn("9,0,0"));
    ASSERT_EQ(b.s->prompts.messages.size(), 1u);
    EXPECT_EQ(b.s->prompts.messages[0].text, b.image + kVerified) << b.Log();
    // The log holds the blanking of the written disc, its status, then the burn and its status.
    const std::string log = b.Log();
    const std::string done = kelvra::StatusLine(razoviv::kCdrecordTool, true);
    size_t written = log.find("Media status : is written");
    size_t blanked = log.find("Blanking done");
    size_t firstDone = log.find(done);
    size_t burnt = log.find("completed successfully");
    ASSERT_NE(written, std::string::npos) << log;
    ASSERT_NE(blanked, std::string::npos) << log;
    ASSERT_NE(burnt, std::string::npos) << log;
    EXPECT_LT(written, blanked);
    EXPECT_LT(blanked, firstDone);
    EXPECT_LT(firstDone, burnt);
    EXPECT_NE(log.find(done, burnt), std::string::npos) << log;
    std::string iso = ReadBytes(b.image).value_or("x"), disc = ReadBytes(b.disc).value_or("");
    EXPECT_TRUE(disc.size() >= iso.size() && disc.compare(0, iso.size(), iso) == 0);
}

TEST(RazovivBurnBridge, ARecorderThatCannotBeWrittenEndsWithCouldntBurn) {
    BridgeBurn b;
    ASSERT_TRUE(b.Ready());
    ASSERT_TRUE(b.Burn("9,1,0"));
    ASSERT_EQ(b.s->prompts.messages.size(), 1u);
    EXPECT_EQ(b.s->prompts.messages[0].text,
              "Couldn't burn " + b.image + ".\n\rPlease check the BurnISO.log file for details")
        << b.Log();
    EXPECT_EQ(b.s->prompts.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_NE(b.Log().find(kelvra::StatusLine(razoviv::kCdrecordTool, false)), std::string::npos)
        << b.Log();
    EXPECT_TRUE(b.form().JvWizardInteriorPage7.ButtonEnabled(ui::WizardButton::Next));
}

TEST(RazovivBurnBridge, WhatIsNoIsoImageIsRefusedBeforeAnyEraseOrBurn) {
    BridgeBurn b;
    ASSERT_TRUE(b.Ready());
    ASSERT_TRUE(b.Burn("9,0,0"));
    const std::optional<std::string> disc = ReadBytes(b.disc);
    const std::string log = b.Log();
    ASSERT_TRUE(disc && disc->size() > 32768);
    b.burn().JvCheckBoxErase.SetChecked(true);
    const std::string empty = b.folder.Path() + "empty.iso",
                      random = b.folder.Path() + "random.iso";
    WriteBytes(empty, "");
    std::string noise(64 * 1024, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteBytes(random, noise);
    const std::string missing = b.folder.Path() + "never built.iso";
    struct Case {
        std::string image;
        bool exists;
    } cases[] = {{empty, true}, {random, true}, {missing, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        b.image = c.image;
        EXPECT_FALSE(b.StartBurn("9,0,0"));
        ASSERT_EQ(b.s->prompts.messages.size(), 1u);
        EXPECT_EQ(b.s->prompts.messages[0].text, razoviv::UnusableImageMessage(c.image, c.exists));
        EXPECT_EQ(b.s->prompts.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        // Nothing ran: the disc keeps its bytes and the log of the last burn stays.
        EXPECT_EQ(ReadBytes(b.disc), disc);
        EXPECT_EQ(b.Log(), log);
        EXPECT_TRUE(b.burn().JvXPButtonBurn.Enabled());
        EXPECT_TRUE(b.form().JvWizardInteriorPage7.ButtonEnabled(ui::WizardButton::Next));
    }
}

TEST(RazovivBurnBridge, ACdSourceBurnsWithTheWorkspaceCopyOnTheRecorderTheScanFound) {
    BridgeBurn b;
    ASSERT_TRUE(b.Ready());
    b.form().SourceMode = razoviv::smCdRom;
    ASSERT_TRUE(b.Burn("9,0,0"));
    ASSERT_EQ(b.s->prompts.messages.size(), 1u);
    EXPECT_EQ(b.s->prompts.messages[0].text, b.image + kVerified) << b.Log();
    const std::string batch = ReadBytes(b.form().BurnIsoBatchFile).value_or("");
    EXPECT_NE(batch.find("\"" + b.form().WorkDir + "\\cdrecord.exe\" -v -data -dao dev=9,0,0"),
              std::string::npos)
        << batch;
    EXPECT_EQ(ReadBytes(b.form().WorkDir + "\\cdrecord.ini"),
              ReadBytes(b.folder.Path() + "cdrecord.ini"));
    // The disc was read back by the workspace's copy of readcd.
    EXPECT_EQ(ReadBytes(b.form().WorkDir + "\\readcd.exe"), ReadBytes(b.folder.Path() + "readcd.exe"));
    std::string iso = ReadBytes(b.image).value_or("x"), disc = ReadBytes(b.disc).value_or("");
    EXPECT_TRUE(disc.size() >= iso.size() && disc.compare(0, iso.size(), iso) == 0);
}

TEST(RazovivBurnBridge, CancelDuringABurnAsksThenEndsTheBurner) {
    BridgeBurn b;
    ASSERT_TRUE(b.Ready());
    ASSERT_EQ(bridge::RunUnixProgram("/usr/bin/mkfifo", {b.pipe}), 0);
    ASSERT_TRUE(b.StartBurn("9,2,0"))
        << (b.s->prompts.messages.empty() ? "" : b.s->prompts.messages[0].text);
    ASSERT_TRUE(test::PumpUntil([&] { return b.Log().find("Working since") != std::string::npos; }))
        << b.Log();

    bool canClose = true;
    b.form().FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    ASSERT_FALSE(b.s->prompts.messages.empty());
    EXPECT_EQ(b.s->prompts.messages[0].text, "Close the Kelvra creator wizard?");
    EXPECT_FALSE(b.burn().JvTimerBurnISO.Enabled());
    const auto& kills = b.s->kills;
    ASSERT_NE(std::find(kills.begin(), kills.end(), "started processes"), kills.end());
    // What the close request would have ended: the tools that this program started.
    EndStartedProcesses();

    // The bridge took its tool along: libburn's burner got the signal and stopped.
    ASSERT_TRUE(b.WaitForVerdict());
    EXPECT_TRUE(test::PumpUntil([&] { return b.Log().find("Program done") != std::string::npos; }))
        << b.Log();
    EXPECT_NE(b.Log().find("SIGTERM"), std::string::npos) << b.Log();
    // The program is ending: no verdict follows the question.
    EXPECT_EQ(b.s->prompts.messages.size(), 1u);
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

} // namespace
} // namespace kelvra
