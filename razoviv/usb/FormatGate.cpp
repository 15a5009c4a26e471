#include "razoviv/usb/FormatGate.h"
#include "common/Files.h"

#include "Bridge.h"

#include "common/SystemError.h"
#include "common/Unicode.h"
#include "razoviv/usb/KeptDrives.h"
#include "razoviv/usb/StickDrive.h"
#include "ui/Prompt.h"

#include <optional>
#include <shlobj.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvra::razoviv {

namespace {

constexpr int kIdQuick = 100;

struct Entry {
    std::wstring path;
    DWORD attributes;
};

// The entries of a folder (path ending in a backslash), listed before any is removed: a
// folder that changes while it is read may skip entries.
std::vector<Entry> EntriesOf(const std::wstring& folder) {
    std::vector<Entry> entries;
    const bool read = ForEachEntry(folder, [&](const WIN32_FIND_DATAW& data) {
        entries.push_back({folder + data.cFileName, data.dwFileAttributes});
    });
    if (!read && GetLastError() != ERROR_NO_MORE_FILES)
        ThrowLastError("Couldn't read " + Narrow(folder));
    return entries;
}

// Wine shows a Unix link to a folder as a reparse point but follows it when asked to remove
// it, shows a link to a file as the file itself (deleting it deletes the target), and does
// not list a dangling link at all. Under Wine the Unix side removes every link below the root
// first: find follows no link (-H: only the root given), and -delete removes a link as a link.
void RemoveUnixLinks(const std::wstring& root) {
    if (!RunningUnderWine())
        return;
    std::optional<std::string> unix = bridge::UnixPathOf(Narrow(root));
    if (!unix || bridge::RunUnixProgram("/usr/bin/find",
                                        {"-H", *unix, "-mindepth", "1", "-type", "l", "-delete"},
                                        300000) != 0)
        throw std::runtime_error("Couldn't remove the links on " + Narrow(root));
}

void RemoveEntry(const Entry& entry) {
    const bool folder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A symbolic link, junction or mount point: the link goes, what it points at is
        // never entered (it may lie on another drive, or be the system itself). Its
        // attributes are not touched either: that would change the target's.
        if (!(folder ? RemoveDirectoryW(entry.path.c_str()) : DeleteFileW(entry.path.c_str())))
            ThrowLastError("Couldn't remove the link " + Narrow(entry.path));
        return;
    }
    // Read-only, hidden and system entries refuse deletion until their attributes are cleared.
    SetFileAttributesW(entry.path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (folder) {
        for (const Entry& inner : EntriesOf(entry.path + L"\\"))
            RemoveEntry(inner);
        if (!RemoveDirectoryW(entry.path.c_str()))
            ThrowLastError("Couldn't remove " + Narrow(entry.path));
    } else if (!DeleteFileW(entry.path.c_str())) {
        ThrowLastError("Couldn't delete " + Narrow(entry.path));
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
    // Named as the stick list names it, so that the user sees which stick goes.
    t.Item(SS_LEFT | SS_ENDELLIPSIS, 10, 10, 160, 10, 0xFFFF, kStatic,
           L"Drive: " + Widen(DriveEntryText(QueryDriveFacts(letter))));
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
    // Despite its name, SHFMT_OPT_FULL is the value that opens the dialog with Quick Format
    // ticked.
    DWORD result =
        SHFormatDrive(owner, static_cast<UINT>(letter - 'A'), SHFMT_ID_DEFAULT, SHFMT_OPT_FULL);
    return result == SHFMT_ERROR || result == SHFMT_CANCEL || result == SHFMT_NOFORMAT ? IDCANCEL
                                                                                       : IDOK;
}

} // namespace

bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void EmptyDriveRoot(char letter) {
    // The last word, whoever asks: never the system, nor this program's own drive.
    wchar_t self[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    if (IsKeptStickDrive(letter, {Narrow(std::wstring(self, n))}))
        throw std::runtime_error("Drive " + std::string(1, letter) +
                                 ":\\ holds the system or this program and is never emptied.");
    const std::wstring root = std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
    RemoveUnixLinks(root);
    for (const Entry& entry : EntriesOf(root))
        RemoveEntry(entry);
}

bool ShowFormatDialog(HWND owner, char letter) {
    const bool wine = RunningUnderWine();
    return ui::Prompts().Dialog(kFormatDialogKind, [&] {
        return wine ? ShowOwnFormatDialog(owner, letter) : ShowSystemFormatDialog(owner, letter);
    }) == IDOK;
}

} // namespace kelvra::razoviv
