// KelvraPatch: one window; the command line only asks for the version.
#include "PatchMainForm.h"
#include "PatchNaming.h"
#include "common/ConsoleText.h"
#include "common/SystemInfo.h"
#include "common/Unicode.h"
#include "common/VersionSwitch.h"
#include "ui/Application.h"

#include <string>
#include <vector>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace kelvra;
    const std::vector<std::string> arguments = sysinfo::ProgramArguments();
    if (IsVersionSwitch(arguments)) {
        WriteToStarter(VersionLine(patch::kApplicationTitle, patch::kVersion));
        return 0;
    }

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
