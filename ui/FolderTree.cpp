/*
 * Shows a folder as a list box laid out like a tree: the chain of folders from the drive root down
 * to the current one, indented three spaces per level, then the current folder's subfolders one
 * level deeper. paths_ holds the full path of each row in the list box's order, so a
 * double-clicked row opens its path. SetDirectory normalises the folder, falls back to the nearest
 * ancestor that exists, reads again and hands the folder to view_. Update also reads the view
 * again, or falls back when the current folder has gone.
 */
#include "FolderTree.h"
#include "common/PathText.h"

#include "Gdi.h"
#include "common/Files.h"
#include "common/Unicode.h"

#include <algorithm>

namespace kelvra::ui {

namespace {
// An empty drive must not bring up the system's "insert a disk" box.
struct QuietDrives {
    // Set when the object is made and restored by the destructor, so the quiet mode lasts exactly
    // for the scope.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    ~QuietDrives() { SetErrorMode(old); }
};

bool IsFolder(const std::string& path) {
    QuietDrives quiet;
    return FolderExists(path);
}

// "D:\Modules\" -> "D:\Modules"; "d:" -> "D:\".
std::string Normalised(std::string folder) {
    // The root's own backslash stays: "D:\Modules\" becomes "D:\Modules" but "D:\" is kept.
    while (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    // Only the drive letter is upper-cased; the rest keeps its case.
    if (!folder.empty() && folder[0] >= 'a' && folder[0] <= 'z' && folder.size() > 1 &&
        folder[1] == ':')
        folder[0] = static_cast<char>(folder[0] - 'a' + 'A');
    return folder;
}

std::string ParentOf(const std::string& folder) {
    size_t slash = folder.find_last_of('\\');
    // A root, or a path without a backslash, is its own parent; this fixed point ends the loops in
    // SetDirectory and Read. "D:\Modules\Sub" gives "D:\Modules", and "D:\Modules" gives "D:\".
    if (slash == std::string::npos || folder.size() <= 3)
        return folder;
    return Normalised(folder.substr(0, slash + 1));
}
} // namespace

void FolderTree::Create(const Place& place) {
    CreateChild(place, L"LISTBOX", "",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                    LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE);
}

void FolderTree::SetDirectory(const std::string& folder) {
    std::string target = Normalised(folder);
    // Like the system's own fallback: the nearest folder that is there.
    while (!IsFolder(target) && ParentOf(target) != target)
        target = ParentOf(target);
    // Compared after normalisation. The read and the view's update happen either way; only
    // OnChange depends on a real change.
    const bool changed = target != folder_;
    folder_ = target;
    Read();
    if (view_)
        view_->SetDirectory(folder_);
    if (changed && OnChange)
        OnChange();
}

void FolderTree::SetDrive(char drive) {
    if (drive && drive != Drive())
        SetDirectory(std::string(1, drive) + ":\\");
}

void FolderTree::Update() {
    if (!folder_.empty() && !IsFolder(folder_)) {
        // SetDirectory falls back to an existing ancestor and passes it on to the view as well.
        SetDirectory(folder_);
        return;
    }
    Read();
    if (view_)
        view_->Update();
}

void FolderTree::Open(int index) {
    if (index >= 0 && index < Count())
        SetDirectory(paths_[index]);
}

void FolderTree::Read() {
    paths_.clear();
    // Redrawing stays off while the rows are rebuilt and is turned on again at the end, followed
    // by one invalidation.
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    // Long names can be scrolled into view.
    WindowDc windowDc(Handle());
    HDC dc = windowDc.get();
    // Text is measured with the list box's own font, so the widths match what it draws.
    Selection font(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    int widest = 0;
    auto add = [&](const std::string& path, const std::string& name, int depth) {
        paths_.push_back(path);
        std::wstring text(depth * 3, L' ');
        text += Widen(name);
        SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    };
    int current = -1;
    if (!folder_.empty()) {
        // The chain from the root down to the current folder.
        std::vector<std::string> chain;
        // "D:\Modules\Sub" collects [D:\Modules\Sub, D:\Modules, D:\]; reversed, the rows read
        // "D:\", "   Modules", "      Sub", and current becomes 2.
        for (std::string f = folder_;; f = ParentOf(f)) {
            chain.push_back(f);
            if (ParentOf(f) == f)
                break;
        }
        std::reverse(chain.begin(), chain.end());
        for (size_t i = 0; i < chain.size(); ++i) {
            const std::string& f = chain[i];
            // The root row shows its full path; deeper rows show their last name only.
            add(f, i == 0 ? f : f.substr(f.find_last_of('\\') + 1), static_cast<int>(i));
        }
        current = static_cast<int>(paths_.size()) - 1;
        std::vector<std::wstring> children;
        QuietDrives quiet;
        WIN32_FIND_DATAW found;
        FindHandle find(FindFirstFileExW(Widen(JoinPath(folder_, "*")).c_str(), FindExInfoBasic,
                                         &found, FindExSearchLimitToDirectories, nullptr, 0));
        if (find) {
            do {
                std::wstring name = found.cFileName;
                // Attributes are checked again, so any files the search returns anyway are
                // dropped, as are "." and "..".
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." &&
                    name != L"..")
                    children.push_back(name);
            } while (FindNextFileW(find.get(), &found));
        }
        std::sort(
            children.begin(), children.end(), [](const std::wstring& a, const std::wstring& b) {
                // An ordinal comparison that ignores case, independent of the user's locale.
                return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
            });
        for (const std::wstring& child : children)
            add(JoinPath(folder_, Narrow(child)), Narrow(child), static_cast<int>(chain.size()));
    }
    // Without a folder, current stays -1 and the list has no selection.
    SendMessageW(Handle(), LB_SETCURSEL, current, 0);
    // Eight pixels are added to the widest row's width before it is set as the horizontal scroll
    // extent.
    SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, widest + 8, 0);
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void FolderTree::OnCommand(WORD code) {
    if (code == LBN_DBLCLK)
        Open(static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)));
}

} // namespace kelvra::ui
