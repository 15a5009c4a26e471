// Test boot in-process: the buttons after a build, the machine started on the new image with a
// stand-in for QEMU, outside what the wizard's close ends, and the messages when QEMU is
// missing or the machine cannot start.
#include "razoviv_startup_fixture.h"
#include "support/Pump.h"

#include "common/ExecAndWait.h"
#include "common/SystemInfo.h"
#include "razoviv/build/TestBootRules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

struct MachineStart {
    DWORD pid = 0;
    std::vector<std::string> args;
};

std::vector<MachineStart> MachineStarts(const std::string& qemu) {
    std::vector<MachineStart> starts;
    std::istringstream in(ReadBytes(qemu + ".log").value_or(""));
    for (std::string line; std::getline(in, line);) {
        MachineStart s;
        const size_t args = line.find(" args=");
        s.pid = static_cast<DWORD>(std::stoul(line.substr(4, args - 4)));
        std::istringstream rest(line.substr(args + 6));
        for (std::string a; std::getline(rest, a, '|');)
            s.args.push_back(a);
        starts.push_back(s);
    }
    return starts;
}

// A process counts as running only if it can be opened and a zero-length wait on it times out. An
// id that can no longer be opened counts as ended.
bool Running(DWORD pid) {
    Handle p(OpenProcess(SYNCHRONIZE, FALSE, pid));
    return p && WaitForSingleObject(p.get(), 0) == WAIT_TIMEOUT;
}

// Ends exactly the stand-ins that the test started, by their ids.
void EndMachines(const std::vector<MachineStart>& starts) {
    for (const MachineStart& s : starts) {
        Handle p(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, s.pid));
        if (p) {
            TerminateProcess(p.get(), 0);
            WaitForSingleObject(p.get(), 5000);
        }
    }
}

class TestBootTest : public ::testing::Test {
  protected:
    // With QEMU, the probe program is copied under QEMU's program name into the wizard's program
    // folder, so each machine start is recorded in the probe's log. Without QEMU, qemu stays empty
    // and TearDown ends nothing.
    void Start(bool withQemu) {
        if (withQemu) {
            qemu = programs_.Path() + "qemu-system-x86_64.exe";
            ASSERT_TRUE(CopyFileW(Widen(TestProgramFolder() + "kelvra_vm_probe.exe").c_str(),
                                  Widen(qemu).c_str(), FALSE));
        }
        started_ = std::make_unique<StartedForm>(programs_);
        ASSERT_TRUE(started_->started);
        form = started_->form.get();
        // work_.path() ends in a separator (the image name is appended straight to it), and
        // WorkDir is set without that separator.
        std::string w = work_.path();
        w.pop_back();
        form->WorkDir = w;
        // The comma and the space in the name exercise how the image path is written into QEMU's
        // options.
        image = work_.path() + "My new, image.iso";
        WriteBytes(image, std::string(4096, 'x'));
    }
    // The machines are ended first, from the ids in the log, because the wizard's own close leaves
    // them running.
    void TearDown() override {
        if (!qemu.empty())
            EndMachines(MachineStarts(qemu));
        started_.reset();
    }
    std::vector<AskedMessage>& Messages() { return started_->prompts.messages; }

    razoviv::TMainForm* form = nullptr;
    std::string qemu, image;

  private:
    ProgramFolder programs_{{"isolinux.bin", "Mkisofs.exe"}};
    TempFolder work_;
    std::unique_ptr<StartedForm> started_;
};

// With an empty image all four buttons are off. A built image turns on the CD buttons, and only a
// hybrid image also turns on the stick buttons.
TEST_F(TestBootTest, TheButtonsFollowTheBuildAndTheStickNeedsAHybridImage) {
    Start(true);
    razoviv::TestBootState& t = form->TestBoot;
    struct Case {
        std::string image;
        bool hybrid, cd, stick;
    } cases[] = {
        {"", false, false, false}, // before a build, and while one runs
        {image, false, true, false},
        {image, true, true, true},
    };
    for (const Case& c : cases) {
        form->TestBootImageBuilt(c.image, c.hybrid);
        EXPECT_EQ(t.ButtonTestBoot.Enabled(), c.cd) << c.image << c.hybrid;
        EXPECT_EQ(t.ButtonLastTestBoot.Enabled(), c.cd) << c.image << c.hybrid;
        EXPECT_EQ(t.ButtonTestBootStick.Enabled(), c.stick) << c.image << c.hybrid;
        EXPECT_EQ(t.ButtonLastTestBootStick.Enabled(), c.stick) << c.image << c.hybrid;
    }
}

TEST_F(TestBootTest, StartsTheMachineOnTheImageAndTheWizardsCloseLeavesItRunning) {
    Start(true);
    form->TestBootImageBuilt(image, true);
    form->TestBoot.ButtonTestBoot.Click();
    ASSERT_TRUE(PumpUntil([&] { return MachineStarts(qemu).size() == 1; }));
    // A second machine beside the first, as a stick this time, from the last page's button.
    form->TestBoot.ButtonLastTestBootStick.Click();
    ASSERT_TRUE(PumpUntil([&] { return MachineStarts(qemu).size() == 2; }));
    const std::vector<MachineStart> starts = MachineStarts(qemu);
    // The image's comma is doubled, as QEMU's options want it.
    std::string file;
    // Each comma is written twice, so "My new, image.iso" becomes "My new,, image.iso" inside
    // file=.
    for (char c : image)
        file += c == ',' ? std::string(",,") : std::string(1, c);
    EXPECT_EQ(starts[0].args, (std::vector<std::string>{
                                  "-name", "Kelvra test boot: My new,, image.iso", "-m", "1024",
                                  "-boot", "d", "-drive", "media=cdrom,readonly=on,file=" + file}));
    EXPECT_EQ(starts[1].args,
              (std::vector<std::string>{"-name", "Kelvra test boot: My new,, image.iso", "-m",
                                        "1024", "-device", "qemu-xhci", "-drive",
                                        "if=none,id=stick,format=raw,snapshot=on,file=" + file,
                                        "-device", "usb-storage,drive=stick,bootindex=0"}));
    EXPECT_TRUE(Messages().empty());

    // The machines run past their first seconds: the wizard looks at them no longer.
    ASSERT_TRUE(PumpUntil([&] { return !form->TestBoot.TimerTestBoot.Enabled(); }, 15000));
    EXPECT_TRUE(Messages().empty());
    // What the close request ends: the runs' tools, not the user's machines.
    kelvra::EndStartedProcesses();
    for (const MachineStart& s : starts)
        EXPECT_TRUE(Running(s.pid)) << s.pid;
}

TEST_F(TestBootTest, AMachineThatEndsAtOnceIsToldWithItsLastLine) {
    Start(true);
    WriteBytes(qemu + ".fail", "QEMU 7.2\r\nqemu-system-x86_64: Could not open the image\r\n\r\n");
    form->TestBootImageBuilt(image, false);
    form->TestBoot.ButtonTestBoot.Click();
    ASSERT_TRUE(PumpUntil([&] { return !Messages().empty(); }, 15000));
    EXPECT_EQ(Messages().back().text,
              "The test machine for " + image +
                  " did not start or ended at once.\r\nqemu-system-x86_64: Could not open the "
                  "image");
    EXPECT_EQ(Messages().back().flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(form->TestBoot.TimerTestBoot.Enabled());
    // Nothing else changed: the buttons stay for another try.
    EXPECT_TRUE(form->TestBoot.ButtonTestBoot.Enabled());
}

TEST_F(TestBootTest, WithoutQemuTheHintAndTheMessageSayWhatToInstall) {
    // No QEMU is copied into the program folder, so the wizard finds none.
    Start(false);
    form->TestBootImageBuilt(image, true);
    const std::string missing =
        razoviv::QemuMissingText(form->ProgramFolder(), sysinfo::ProgramFilesFolder());
    EXPECT_EQ(form->TestBoot.ButtonTestBoot.Hint(), missing);
    EXPECT_EQ(form->TestBoot.ButtonTestBootStick.Hint(), missing);
    form->TestBoot.ButtonTestBoot.Click();
    // The message is already there right after the click, with no pumping, and it is the only one.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, missing);
    EXPECT_FALSE(form->TestBoot.TimerTestBoot.Enabled());
}

} // namespace
