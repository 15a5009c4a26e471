// Test boot: QEMU started on the image the build made, in a window of its own, from the
// build page or the last page. The wizard stays usable, and its close leaves the machines
// running.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/build/TestBootRules.h"
#include "razoviv/shell/PageLayout.h"
#include "razoviv/shell/StartupRules.h"

#include "common/Files.h"
#include "common/PathText.h"
#include "common/SystemError.h"
#include "common/SystemInfo.h"
#include "common/Unicode.h"
#include "ui/Prompt.h"

#include <windows.h>

namespace kelvra::razoviv {

namespace {

// A machine that has run this long has started.
constexpr DWORD kStartWindowMs = 4000;

std::optional<std::string> FindQemu(const std::string& programFolder) {
    for (const std::string& candidate :
         QemuCandidates(programFolder, sysinfo::ProgramFilesFolder()))
        if (PathExists(candidate))
            return candidate;
    return std::nullopt;
}

// Starts the machine with its output and errors into the log file. Not through ExecAndWait:
// everything that starts goes into the job that the wizard's close ends, and the machine is
// the user's. Out of a job that the wizard may run in, too, where that job lets it go.
Handle StartMachine(const std::string& program, const std::string& parameters,
                    const std::string& logFile) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Handle log(CreateFileW(Widen(logFile).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log)
        ThrowLastError("Cannot create " + logFile);
    Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = log.get();
    startup.hStdError = log.get();
    std::wstring commandLine = L"\"" + Widen(program) + L"\" " + Widen(parameters);
    const std::wstring folder = Widen(FolderOf(program));
    PROCESS_INFORMATION info{};
    for (DWORD breakaway : {DWORD{CREATE_BREAKAWAY_FROM_JOB}, DWORD{0}}) {
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                           CREATE_NO_WINDOW | breakaway, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
            CloseHandle(info.hThread);
            return Handle(info.hProcess);
        }
        if (GetLastError() != ERROR_ACCESS_DENIED)
            break;
    }
    ThrowLastError("Cannot start " + program);
}

} // namespace

void TMainForm::CreateTestBootButtons() {
    TestBootState& t = TestBoot;
    const int top = kPageTop + 66; // beside Create ISO
    t.ButtonTestBoot.Create(JvWizardInteriorPage6.At(kPageLeft + 83, top, 75, 25), "&Test boot");
    t.ButtonTestBootStick.Create(JvWizardInteriorPage6.At(kPageLeft + 166, top, 120, 25),
                                 "Test boot as a stic&k");
    const int lastTop = kPageTop + 75; // below "What's next"
    t.ButtonLastTestBoot.Create(JvWizardInteriorPage8.At(kPageLeft, lastTop, 75, 25), "&Test boot");
    t.ButtonLastTestBootStick.Create(JvWizardInteriorPage8.At(kPageLeft + 83, lastTop, 120, 25),
                                     "Test boot as a stic&k");
    // Beside Create ISO, so read (and tabbed to) after it, before the build's log.
    ui::SetTabOrder(
        {Build.JvXPButton1.Handle(), t.ButtonTestBoot.Handle(), t.ButtonTestBootStick.Handle()});
    for (ui::Button* b : {&t.ButtonTestBoot, &t.ButtonLastTestBoot})
        b->OnClick = [this] { TestBootClick(false); };
    for (ui::Button* b : {&t.ButtonTestBootStick, &t.ButtonLastTestBootStick})
        b->OnClick = [this] { TestBootClick(true); };
    t.TimerTestBoot.SetInterval(250);
    t.TimerTestBoot.OnTimer = [this] { TimerTestBootTimer(); };
    TestBootImageBuilt("", false);
}

void TMainForm::TestBootImageBuilt(const std::string& image, bool hybrid) {
    TestBootState& t = TestBoot;
    t.image = image;
    t.hybrid = hybrid;
    const bool qemu = FindQemu(ProgramFolder()).has_value();
    const std::string missing = QemuMissingText(ProgramFolder(), sysinfo::ProgramFilesFolder());
    const std::string cd = qemu ? "Start a virtual machine (QEMU, 1 GiB) that boots the new image "
                                  "from its CD drive"
                                : missing;
    const std::string stick =
        !qemu    ? missing
        : hybrid ? "Start a virtual machine (QEMU, 1 GiB) that boots the new image as a USB "
                   "stick written raw"
                 : "Only an image made hybrid by isohybrid.exe boots from a stick";
    for (ui::Button* b : {&t.ButtonTestBoot, &t.ButtonLastTestBoot}) {
        b->SetEnabled(!image.empty());
        b->SetHint(cd);
    }
    for (ui::Button* b : {&t.ButtonTestBootStick, &t.ButtonLastTestBootStick}) {
        b->SetEnabled(!image.empty() && hybrid);
        b->SetHint(stick);
    }
}

void TMainForm::TestBootClick(bool stick) {
    TestBootState& t = TestBoot;
    if (t.image.empty() || (stick && !t.hybrid))
        return;
    const std::optional<std::string> qemu = FindQemu(ProgramFolder());
    if (!qemu) {
        ui::ShowMessage(Handle(), QemuMissingText(ProgramFolder(), sysinfo::ProgramFilesFolder()),
                        std::string(kMessageCaption), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!PathExists(t.image)) {
        ui::ShowMessage(Handle(), "Couldn't find " + t.image, std::string(kMessageCaption),
                        MB_OK | MB_ICONERROR);
        return;
    }
    // Each machine has its own output: a second one may run beside the first.
    const std::string log = WorkDir + "\\TestBoot" + std::to_string(++t.started) + ".log";
    TestBootState::Starting machine;
    try {
        machine.process = StartMachine(*qemu, TestBootParameters(t.image, stick), log);
    } catch (const std::exception& e) {
        ui::ShowMessage(Handle(), TestBootFailedMessage(t.image, e.what()),
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        return;
    }
    machine.log = log;
    machine.image = t.image;
    machine.startedAt = GetTickCount();
    t.starting.push_back(std::move(machine));
    t.TimerTestBoot.SetEnabled(true);
    JvStatusBar1.SetSimpleText("Test boot of " + t.image + (stick ? " as a stick" : "") +
                               " started.");
}

void TMainForm::TimerTestBootTimer() {
    TestBootState& t = TestBoot;
    // Taken out before a message box lets the next tick in.
    std::vector<TestBootState::Starting> ended;
    for (auto it = t.starting.begin(); it != t.starting.end();) {
        const bool running = WaitForSingleObject(it->process.get(), 0) == WAIT_TIMEOUT;
        if (!running) {
            ended.push_back(std::move(*it));
            it = t.starting.erase(it);
        } else if (GetTickCount() - it->startedAt >= kStartWindowMs) {
            it = t.starting.erase(it); // started; the handle goes, the machine runs on
        } else {
            ++it;
        }
    }
    if (t.starting.empty())
        t.TimerTestBoot.SetEnabled(false);
    for (const TestBootState::Starting& m : ended) {
        const std::string output = ToolOutputAsUtf8(ReadFileBytes(m.log).value_or(""));
        ui::ShowMessage(Handle(), TestBootFailedMessage(m.image, output),
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
    }
}

} // namespace kelvra::razoviv
