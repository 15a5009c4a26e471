// Entry of the wizard program.
#include "razoviv/RazovivMainForm.h"
#include "common/ConsoleText.h"
#include "common/SystemInfo.h"
#include "common/VersionSwitch.h"
#include "common/Unicode.h"
#include "razoviv/project/Unattended.h"
#include "razoviv/project/UnattendedRules.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Prompt.h"
#include "ui/Application.h"

#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace {

// Collects the program's path and arguments once, for the version check, the command line and the
// form.
kelvra::razoviv::StartupEnvironment ReadEnvironment() {
    kelvra::razoviv::StartupEnvironment env;
    env.programPath = kelvra::sysinfo::ProgramPath();
    env.arguments = kelvra::sysinfo::ProgramArguments();
    return env;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    kelvra::razoviv::StartupEnvironment environment = ReadEnvironment();
    // A version request is answered on the starter's console before the application or the form is
    // set up.
    if (kelvra::IsVersionSwitch(environment.arguments)) {
        kelvra::WriteToStarter(kelvra::VersionLine(kelvra::razoviv::kApplicationTitle,
                                                   kelvra::razoviv::kVersion));
        return 0;
    }
    auto& app = kelvra::ui::Application::Instance();
    app.Initialize();
    app.SetTitle(std::string(kelvra::razoviv::kApplicationTitle));
    // The command line is read here because the environment is moved into the form on the next
    // line.
    const kelvra::razoviv::CommandLineRequest request =
        kelvra::razoviv::ReadCommandLine(environment.arguments);
    kelvra::razoviv::TMainForm form(std::move(environment));
    // An unattended run skips Initialize and the shown window, and its result becomes the exit
    // code.
    if (request.unattended)
        return kelvra::razoviv::RunUnattended(form, request);
    // A missing required tool has been reported; the window never shows.
    if (!form.Initialize(true))
        return 0;
    form.Show();
    // A command-line error is shown over the window, and then no project is opened.
    if (!request.error.empty())
        kelvra::ui::ShowMessage(form.Handle(), request.error,
                                std::string(kelvra::razoviv::kMessageCaption),
                                MB_OK | MB_ICONERROR);
    else if (!request.projectFile.empty())
        // Once the window is up, as if the user had opened it.
        app.Post([&form, file = request.projectFile] { form.OpenProject(file); });
    // The message loop runs until the window closes. The posted OpenProject runs inside it, while
    // the form captured by reference still lives.
    return app.Run();
}
