#pragma once
// Fixtures of the wizard's start-up tests: a program folder with the tools a case asks for,
// drive letters and files in the Wine prefix, the temporary-folder variables, and the form
// itself. Everything a fixture puts into the prefix is taken away again by its destructor,
// also when the test fails.
#include "common/Unicode.h"
#include "common_test_support.h"
#include "razoviv/RazovivMainForm.h"
#include "support/PrefixDrive.h"
#include "support/TestPrompter.h"
#include "ui/Application.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::test {

// Sets (or, with nothing, removes) an environment variable of the test process until the end
// of the scope.
class EnvironmentGuard {
  public:
    EnvironmentGuard(const wchar_t* name, const std::optional<std::string>& value) : name_(name) {
        wchar_t buffer[32768];
        DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
        if (n > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND)
            previous_ = std::wstring(buffer, n);
        SetEnvironmentVariableW(name, value ? Widen(*value).c_str() : nullptr);
    }
    ~EnvironmentGuard() {
        SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  private:
    std::wstring name_;
    std::optional<std::wstring> previous_;
};

// A file put somewhere into the prefix (a driver in the system folder, a tool under Program
// Files), with the folders it needed; all of it removed at the end.
class PrefixFile {
  public:
    explicit PrefixFile(const std::string& path) : path_(Widen(path)) {
        std::error_code ec;
        for (auto folder = path_.parent_path(); !std::filesystem::exists(folder, ec);
             folder = folder.parent_path())
            madeFolders_.insert(madeFolders_.begin(), folder);
        for (const auto& folder : madeFolders_)
            std::filesystem::create_directory(folder, ec);
        existed_ = std::filesystem::exists(path_, ec);
        if (!existed_)
            WriteBytes(path, "stand-in");
    }
    ~PrefixFile() {
        std::error_code ec;
        if (!existed_)
            std::filesystem::remove(path_, ec);
        for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it)
            std::filesystem::remove(*it, ec);
    }
    PrefixFile(const PrefixFile&) = delete;
    PrefixFile& operator=(const PrefixFile&) = delete;

    // False when the file was there before the test: the case cannot say what it means.
    bool Fresh() const { return !existed_; }

  private:
    std::filesystem::path path_;
    std::vector<std::filesystem::path> madeFolders_;
    bool existed_ = false;
};

// A program folder holding the given files (small stand-ins: only their presence counts).
class ProgramFolder {
  public:
    // subfolder: the program lies in a folder of that name (spaces, accents, signs).
    explicit ProgramFolder(const std::vector<std::string>& files, const std::string& subfolder = {})
        : path_(subfolder.empty() ? folder_.path() : folder_.Sub(subfolder)) {
        for (const std::string& name : files)
            WriteBytes(path_ + name, "stand-in for " + name);
    }
    const std::string& Path() const { return path_; }
    std::string ProgramPath() const { return path_ + "KelvraRazoviv.exe"; }

  private:
    TempFolder folder_;
    std::string path_;
};

// The wizard's form started over a program folder, its prompts answered and recorded, its
// kills recorded instead of carried out.
struct StartedForm {
    StartedForm(const ProgramFolder& folder, std::vector<std::string> arguments = {},
                const std::function<void(razoviv::TMainForm&)>& beforeStart = {},
                bool laterPages = false) {
        ui::Application::Instance().Initialize();
        form = std::make_unique<razoviv::TMainForm>(
            razoviv::StartupEnvironment{folder.ProgramPath(), std::move(arguments)});
        form->EndStartedProcesses = [this] { kills.push_back("started processes"); };
        form->EndProgram = [this] { kills.push_back("program"); };
        if (beforeStart)
            beforeStart(*form);
        started = form->Initialize(laterPages);
    }
    ~StartedForm() {
        // The window asks the message loop to end as it goes; the test's loop is not the
        // program's, so that request is dropped.
        form.reset();
        MSG msg;
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    StartedForm(const StartedForm&) = delete;
    StartedForm& operator=(const StartedForm&) = delete;

    TestPrompter prompts;
    std::unique_ptr<razoviv::TMainForm> form;
    std::vector<std::string> kills;
    bool started = false;
};

} // namespace kelvra::test
