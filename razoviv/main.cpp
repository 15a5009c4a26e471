// Entry of the wizard program.
#include "razoviv/RazovivMainForm.h"
#include "common/Unicode.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Application.h"

#include <shellapi.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

kelvra::razoviv::StartupEnvironment ReadEnvironment() {
    kelvra::razoviv::StartupEnvironment env;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    env.programPath = kelvra::Narrow(path);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i)
        env.arguments.push_back(kelvra::Narrow(argv[i]));
    LocalFree(argv);
    return env;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    auto& app = kelvra::ui::Application::Instance();
    app.Initialize();
    app.SetTitle(std::string(kelvra::razoviv::kApplicationTitle));
    kelvra::razoviv::TMainForm form(ReadEnvironment());
    // A missing required tool has been reported; the window never shows.
    if (!form.Initialize())
        return 0;
    form.Show();
    return app.Run();
}
