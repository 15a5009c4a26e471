#include "razoviv/usb/FormatGate.h"

#include "common/SystemError.h"
#include "common/Unicode.h"
#include "ui/Prompt.h"

#include <shlobj.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvra::razoviv {

namespace {

constexpr int kIdQuick = 100;

// The entries of a folder (path ending in a backslash), listed before any is removed: a
// folder that changes while it is read may skip entries.
std::vector<std::pair<std::wstring, bool>> EntriesOf(const std::wstring& folder) {
    std::vector<std::pair<std::wstring, bool>> entries;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_NO_MORE_FILES)
            return entries;
        ThrowLastError("Couldn't read " + Narrow(folder));
    }
    do {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..")
            entries.emplace_back(folder + name,
                                 (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

void RemoveTree(const std::wstring& path, bool folder) {
    // Read-only, hidden and system entries refuse deletion until their attributes are cleared.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (folder) {
        for (const auto& [entry, isFolder] : EntriesOf(path + L"\\"))
            RemoveTree(entry, isFolder);
        if (!RemoveDirectoryW(path.c_str()))
            ThrowLastError("Couldn't remove " + Narrow(path));
    } else if (!DeleteFileW(path.c_str())) {
        ThrowLastError("Couldn't delete " + Narrow(path));
    }
}

// The dialog template in memory: caption, a line naming the drive, the quick-format box,
// Start and Close.
class TemplateWriter {
  public:
    void Word(WORD w) { data_.push_back(w); }
    void DWord(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const std::wstring& s) {
        data_.insert(data_.end(), s.begin(), s.end());
        Word(0);
    }
    void Align() {
        if (data_.size() % 2)
            Word(0);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom,
              const std::wstring& text) {
        Align();
        DWord(style | WS_CHILD | WS_VISIBLE);
        DWord(0);
        for (short v : {x, y, cx, cy})
            Word(static_cast<WORD>(v));
        Word(id);
        Word(0xFFFF);
        Word(classAtom);
        Text(text);
        Word(0);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(data_.data()); }

  private:
    std::vector<WORD> data_;
};

struct DialogState {
    char letter;
};

INT_PTR CALLBACK FormatDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lp);
        CheckDlgButton(dialog, kIdQuick, BST_CHECKED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
            try {
                EmptyDriveRoot(state->letter);
                EndDialog(dialog, IDOK);
            } catch (const std::exception& e) {
                MessageBoxW(dialog, Widen(e.what()).c_str(), L"Format", MB_OK | MB_ICONERROR);
            }
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

int ShowOwnFormatDialog(HWND owner, char letter) {
    const std::wstring drive = std::wstring(1, static_cast<wchar_t>(letter)) + L":";
    TemplateWriter t;
    t.DWord(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.DWord(0);
    t.Word(5); // items
    for (short v : {0, 0, 180, 96})
        t.Word(static_cast<WORD>(v));
    t.Word(0); // no menu
    t.Word(0); // standard class
    t.Text(L"Format " + drive);
    t.Word(8);
    t.Text(L"MS Shell Dlg");
    constexpr WORD kButton = 0x0080, kStatic = 0x0082;
    t.Item(SS_LEFT, 10, 10, 160, 10, 0xFFFF, kStatic, L"Drive: " + drive + L"\\");
    t.Item(SS_LEFT, 10, 24, 160, 18, 0xFFFF, kStatic,
           L"Formatting erases every file and folder on this drive.");
    t.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 10, 48, 160, 10, kIdQuick, kButton, L"&Quick Format");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 66, 72, 50, 14, IDOK, kButton, L"&Start");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 120, 72, 50, 14, IDCANCEL, kButton, L"&Close");
    DialogState state{letter};
    return static_cast<int>(DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner,
                                                    &FormatDialogProc,
                                                    reinterpret_cast<LPARAM>(&state)));
}

int ShowSystemFormatDialog(HWND owner, char letter) {
    DWORD result = SHFormatDrive(owner, static_cast<UINT>(letter - 'A'), SHFMT_ID_DEFAULT, 0);
    return result == SHFMT_ERROR || result == SHFMT_CANCEL || result == SHFMT_NOFORMAT ? IDCANCEL
                                                                                       : IDOK;
}

} // namespace

bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void EmptyDriveRoot(char letter) {
    const std::wstring root = std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
    for (const auto& [path, folder] : EntriesOf(root))
        RemoveTree(path, folder);
}

bool ShowFormatDialog(HWND owner, char letter) {
    const bool wine = RunningUnderWine();
    return ui::Prompts().Dialog(kFormatDialogKind, [&] {
        return wine ? ShowOwnFormatDialog(owner, letter) : ShowSystemFormatDialog(owner, letter);
    }) == IDOK;
}

} // namespace kelvra::razoviv
