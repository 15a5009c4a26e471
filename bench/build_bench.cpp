// The wizard's image build, timed: the form in-process, Create ISO pressed, messages pumped
// until the finish handler has run. Prints one line per run: wall seconds, and the share of one
// CPU that the UI thread used while the build ran (its timer, the log follower and the size
// display; the click's own checks and the worker's script writing are not counted).
//   build_bench.exe PROGRAM_FOLDER SOURCE_LETTER OUTPUT.iso RUNS
// PROGRAM_FOLDER holds isolinux.bin and Mkisofs.exe. Messages are answered with OK/Yes.
#include "common/Unicode.h"
#include "razoviv/RazovivMainForm.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <cstdio>
#include <string>

using namespace kelvra;

namespace {

struct Quiet : ui::Prompter {
    std::string last;
    int Message(HWND, const std::string& text, const std::string&, UINT flags) override {
        last = text;
        return (flags & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
    std::optional<std::string> ChooseFile(HWND, const ui::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFolder(HWND, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    int Dialog(std::string_view, const std::function<int()>&) override { return 0; }
};

double Seconds(const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
}

double UiThreadCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: build_bench PROGRAM_FOLDER SOURCE_LETTER OUTPUT.iso RUNS\n");
        return 2;
    }
    std::string folder = Narrow(argv[1]);
    if (folder.back() != '\\')
        folder += '\\';
    const char letter = static_cast<char>(argv[2][0]);
    const std::string output = Narrow(argv[3]);
    const int runs = _wtoi(argv[4]);

    Quiet quiet;
    ui::SetPrompter(&quiet);
    ui::Application::Instance().Initialize();
    razoviv::TMainForm form({folder + "KelvraRazoviv.exe", {}});
    form.EndStartedProcesses = [] {};
    form.EndProgram = [] {};
    if (!form.Initialize()) {
        std::fprintf(stderr, "the wizard did not start: %s\n", quiet.last.c_str());
        return 1;
    }
    form.SourceMode = razoviv::smFileDisk;
    form.MountDrive = letter;
    for (int run = 0; run < runs; ++run) {
        bool finished = false;
        form.Build.JvComboEditNewISOName.SetFileName(output);
        const ULONGLONG t0 = GetTickCount64();
        form.JvXPButton1Click();
        const double cpu0 = UiThreadCpuSeconds();
        const ULONGLONG t1 = GetTickCount64();
        double cpu = 0;
        form.Build.JvThreadCreateISO.OnFinish = [&] {
            cpu = UiThreadCpuSeconds() - cpu0;
            form.JvThreadCreateISOFinish();
            finished = true;
        };
        while (!finished) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            ui::Application::Instance().ProcessMessages();
        }
        const ULONGLONG t2 = GetTickCount64();
        const double wall = (t2 - t0) / 1000.0, during = (t2 - t1) / 1000.0;
        std::printf("run %d wall %.3f cpu %.3f share %.4f during %.3f verdict %s\n", run + 1, wall,
                    cpu, during > 0 ? cpu / during : 0.0, during,
                    quiet.last.find("successfully") != std::string::npos ? "ok" : "failed");
        std::fflush(stdout);
    }
    ui::SetPrompter(nullptr);
    return 0;
}
