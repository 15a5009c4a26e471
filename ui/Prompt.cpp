/*
 * Routes every modal prompt through one Prompter. Prompts returns the one given to SetPrompter, or
 * else a WindowsPrompter made on first use. That prompter's file and folder choosers widen the
 * UTF-8 request for the system dialogs. They return the path in UTF-8, or nothing on cancel or
 * failure.
 */
#include "Prompt.h"

#include "common/Unicode.h"

#include <commdlg.h>
#include <shlobj.h>
#include <vector>

namespace kelvra::ui {

namespace {
// Set by SetPrompter and never deleted here; null means the real dialogs.
Prompter* g_prompter = nullptr;

// "A|*.a|B|*.b" to the double-NUL-terminated list of the common dialogs.
std::wstring DialogFilter(const std::string& filter) {
    // Example: "Text|*.txt" becomes "Text\0*.txt\0\0"; the two NULs end the last string and then
    // the list.
    std::wstring out = Widen(filter);
    for (auto& ch : out)
        if (ch == L'|')
            ch = L'\0';
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}
} // namespace

Prompter& Prompts() {
    static WindowsPrompter real;
    return g_prompter ? *g_prompter : real;
}

void SetPrompter(Prompter* prompter) { g_prompter = prompter; }

int WindowsPrompter::Message(HWND owner, const std::string& text, const std::string& caption,
                             UINT flags) {
    return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
}

std::optional<std::string> WindowsPrompter::ChooseFile(HWND owner,
                                                       const FileDialogRequest& request) {
    std::wstring filter = DialogFilter(request.filter);
    std::wstring title = Widen(request.title);
    std::wstring dir = Widen(request.initialDir);
    std::wstring ext = Widen(request.defaultExt);
    // Gives room for 32768 characters of path. The copy leaves the last one NUL, so a longer
    // preset name is cut short and still stays terminated.
    std::vector<wchar_t> name(32768, L'\0');
    std::wstring initial = Widen(request.fileName);
    initial.copy(name.data(), name.size() - 1);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    // The widened strings live in locals, so their pointers stay valid while the modal dialog
    // runs; an empty field passes null and the dialog uses its default.
    ofn.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    BOOL ok;
    if (request.save) {
        ofn.Flags |= OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        ok = GetSaveFileNameW(&ofn);
    } else {
        ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
        ok = GetOpenFileNameW(&ofn);
    }
    if (!ok)
        return std::nullopt;
    return Narrow(name.data());
}

namespace {
int CALLBACK FolderCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED && data)
        SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}
} // namespace

std::optional<std::string> WindowsPrompter::ChooseFolder(HWND owner, const std::string& title,
                                                         const std::string& initialDir) {
    std::wstring wtitle = Widen(title);
    std::wstring dir = Widen(initialDir);
    BROWSEINFOW bi{};
    bi.hwndOwner = owner;
    bi.lpszTitle = wtitle.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    bi.lpfn = &FolderCallback;
    // The callback receives this pointer and selects the folder once the dialog is ready; dir
    // outlives the modal call.
    bi.lParam = dir.empty() ? 0 : reinterpret_cast<LPARAM>(dir.c_str());
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
    if (!pidl)
        return std::nullopt;
    wchar_t path[MAX_PATH]{};
    BOOL ok = SHGetPathFromIDListW(pidl, path);
    // The item list is freed whether or not the path lookup succeeded.
    CoTaskMemFree(pidl);
    if (!ok)
        return std::nullopt;
    return Narrow(path);
}

int WindowsPrompter::Dialog(std::string_view, const std::function<int()>& show) { return show(); }

} // namespace kelvra::ui
