// KelvraPatch: one window, no command line.
#include "PatchMainForm.h"
#include "PatchNaming.h"
#include "common/SystemInfo.h"
#include "ui/Application.h"

#include <string>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace kelvra;
    ui::Application& app = ui::Application::Instance();
    app.Initialize();
    app.SetTitle(std::string(patch::kApplicationTitle));

    patch::TMainForm form(sysinfo::ProgramPath());
    form.Initialize();
    form.Show();
    int exitCode = app.Run();
    // Closing the window leaves a running patch alone; its worker thread must not keep the
    // process alive until bspatch ends.
    ExitProcess(static_cast<UINT>(exitCode));
}
