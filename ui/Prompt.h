#pragma once
// Every modal prompt of the programs goes through one seam, so that in-process tests can
// answer it. The default answers with the real Win32 dialogs.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

namespace kelvra::ui {

struct FileDialogRequest {
    std::string title;
    // "Description|*.ext|Other|*.x;*.y", as the forms give filters.
    std::string filter;
    std::string initialDir;
    std::string fileName;
    std::string defaultExt;
    bool save = false;
};

class Prompter {
  public:
    virtual ~Prompter() = default;
    // A message box; flags as MessageBox's (buttons, icon). Returns IDOK, IDYES, ...
    virtual int Message(HWND owner, const std::string& text, const std::string& caption,
                        UINT flags) = 0;
    // An open or save dialog; nothing when the user cancels.
    virtual std::optional<std::string> ChooseFile(HWND owner, const FileDialogRequest& request) = 0;
    // A folder picker; nothing when the user cancels.
    virtual std::optional<std::string> ChooseFolder(HWND owner, const std::string& title,
                                                    const std::string& initialDir) = 0;
    // Any other modal dialog (the programs' own dialogs, system dialogs): `kind` names it,
    // `show` runs the real one and returns its result.
    virtual int Dialog(std::string_view kind, const std::function<int()>& show) = 0;
};

// The real dialogs.
class WindowsPrompter : public Prompter {
  public:
    int Message(HWND owner, const std::string& text, const std::string& caption,
                UINT flags) override;
    std::optional<std::string> ChooseFile(HWND owner, const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFolder(HWND owner, const std::string& title,
                                            const std::string& initialDir) override;
    int Dialog(std::string_view kind, const std::function<int()>& show) override;
};

// The prompter in use; SetPrompter(nullptr) restores the real dialogs.
Prompter& Prompts();
void SetPrompter(Prompter* prompter);

// Convenience for the forms.
inline int ShowMessage(HWND owner, const std::string& text, const std::string& caption,
                       UINT flags) {
    return Prompts().Message(owner, text, caption, flags);
}

} // namespace kelvra::ui
