/*
 * Lists the files of one folder in an owner-data list view. Read scans the folder, keeps
 * non-hidden files that match the mask, sorts them by their upper-cased name and stores each name
 * twice: narrow for callers and wide for the view's LVN_GETDISPINFO requests. The view asks for
 * each row's text and icon as it draws; icons come from the shell by extension and are cached in
 * icons_. quiet_ brackets the program's own selection changes so that LVN_ITEMCHANGED does not run
 * OnChange for them, and methods that change the selection run OnChange themselves where needed.
 * MatchesMask parses masks the same way Read does.
 */
#include "FileView.h"
#include "common/PathText.h"

#include "common/Handle.h"
#include "common/Unicode.h"

#include <algorithm>
#include <utility>
#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace kelvra::ui {

namespace {
// One pattern of a mask. "*.ext" (the usual case) is a plain comparison of the name's end;
// anything else goes to the shell's matcher.
struct Pattern {
    std::wstring text, suffix; // suffix: ".ext" upper-cased, for "*.ext"
    bool any = false;          // "*" or "*.*"
    bool Matches(const std::wstring& name, const std::wstring& upperName) const {
        if (any)
            return true;
        if (!suffix.empty())
            return upperName.size() >= suffix.size() &&
                   upperName.compare(upperName.size() - suffix.size(), suffix.size(), suffix) == 0;
        return PathMatchSpecW(name.c_str(), text.c_str()) != FALSE;
    }
};

std::wstring Upper(std::wstring text) {
    // Works on the copy taken by value; the system's case rules apply, not only ASCII.
    if (!text.empty())
        CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::vector<Pattern> PatternsOf(const std::string& mask) {
    std::vector<Pattern> patterns;
    std::wstring wide = Widen(mask);
    size_t start = 0;
    // The loop runs once more than there are semicolons: "*.img;*.mo" gives "*.img" and "*.mo",
    // while empty pieces such as in ";;" are skipped, so an empty mask gives no patterns.
    while (start <= wide.size()) {
        size_t end = wide.find(L';', start);
        if (end == std::wstring::npos)
            end = wide.size();
        if (end > start) {
            Pattern p;
            p.text = wide.substr(start, end - start);
            p.any = p.text == L"*" || p.text == L"*.*";
            // The fast suffix test is used only when no other wildcard follows the dot: "*.iso"
            // gets ".ISO", while "*.i?o" and "*." go to PathMatchSpecW.
            if (!p.any && p.text.size() > 2 && p.text.compare(0, 2, L"*.") == 0 &&
                p.text.find_first_of(L"*?", 1) == std::wstring::npos)
                p.suffix = Upper(p.text.substr(1));
            patterns.push_back(std::move(p));
        }
        start = end + 1;
    }
    return patterns;
}
} // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
    const std::wstring wide = Widen(name), upper = Upper(wide);
    // An empty mask yields no patterns, so no name matches it.
    for (const Pattern& pattern : PatternsOf(mask))
        if (pattern.Matches(wide, upper))
            return true;
    return false;
}

void FileView::Create(const Place& place) {
    CreateChild(place, WC_LISTVIEWW, "",
                WS_VISIBLE | WS_TABSTOP | LVS_LIST | LVS_SHOWSELALWAYS |
                    LVS_OWNERDATA | LVS_SHAREIMAGELISTS,
                WS_EX_CLIENTEDGE);
}

void FileView::AttachImages() {
    // The system's image list is slow to make the first time (under Wine a tenth of a
    // second): an empty view, as at start-up, does without it.
    if (hasImages_)
        return;
    hasImages_ = true;
    SHFILEINFOW info{};
    // The file name is only a probe: with SHGFI_USEFILEATTRIBUTES the shell answers from the
    // extension without touching the disk. LVS_SHAREIMAGELISTS keeps the view from destroying this
    // system list.
    auto images = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"x.txt", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
    if (images)
        ListView_SetImageList(Handle(), images, LVSIL_SMALL);
}

void FileView::SetDirectory(const std::string& folder) {
    folder_ = folder;
    Read();
}

void FileView::SetMask(const std::string& mask) {
    if (mask == mask_)
        return;
    mask_ = mask;
    Read();
}

void FileView::Update() {
    Read();
}

void FileView::Read() {
    names_.clear();
    wideNames_.clear();
    // Without a folder the list is emptied, and Show and OnChange still run.
    if (!folder_.empty()) {
        const std::vector<Pattern> patterns = PatternsOf(mask_);
        // Sorted by the upper-cased name, as the system's file lists are.
        std::vector<std::pair<std::wstring, std::wstring>> found;
        WIN32_FIND_DATAW data;
        // An empty drive must not bring up the system's "insert a disk" box.
        UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        std::wstring search = Widen(JoinPath(folder_, "*"));
        FindHandle find(FindFirstFileExW(search.c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH));
        if (find) {
            do {
                // Folders and hidden files are never listed, whatever the mask.
                if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN))
                    continue;
                std::wstring name = data.cFileName;
                std::wstring upper = Upper(name);
                for (const Pattern& pattern : patterns) {
                    // The first matching pattern adds the file and stops the loop, so a file
                    // matched by several patterns appears once.
                    if (pattern.Matches(name, upper)) {
                        found.emplace_back(std::move(upper), std::move(name));
                        break;
                    }
                }
            } while (FindNextFileW(find.get(), &data));
        }
        SetErrorMode(oldMode);
        // Pairs sort by the upper-cased name first; the original name only breaks ties.
        std::sort(found.begin(), found.end());
        wideNames_.reserve(found.size());
        names_.reserve(found.size());
        for (auto& [upper, name] : found) {
            names_.push_back(Narrow(name));
            // The wide name is moved only after Narrow has read it.
            wideNames_.push_back(std::move(name));
        }
    }
    Show();
    if (OnChange)
        OnChange();
}

// The selection is cleared before the count changes, under quiet_, so no stale index survives and
// no OnChange fires; the invalidation makes the rows ask for their text again.
void FileView::Show() {
    if (!names_.empty())
        AttachImages();
    quiet_ = true;
    ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(Handle(), static_cast<int>(names_.size()), 0);
    quiet_ = false;
    InvalidateRect(Handle(), nullptr, TRUE);
}

int FileView::ItemIndex() const {
    return ListView_GetNextItem(Handle(), -1, LVNI_SELECTED);
}

void FileView::Refresh() {
    // Coming back to the window must not cost the user the files picked before.
    std::vector<std::string> picked;
    // Names are taken before Read, because indices change when the folder is read again.
    for (int index : SelectedIndices())
        picked.push_back(names_[index]);
    Read();
    quiet_ = true;
    for (const std::string& name : picked) {
        auto it = std::find(names_.begin(), names_.end(), name);
        // Files that vanished are simply not selected again; quiet_ keeps these selections from
        // running OnChange after Read has already run it once.
        if (it != names_.end())
            ListView_SetItemState(Handle(), static_cast<int>(it - names_.begin()), LVIS_SELECTED,
                                  LVIS_SELECTED);
    }
    quiet_ = false;
}

std::vector<int> FileView::SelectedIndices() const {
    std::vector<int> indices;
    for (int i = ListView_GetNextItem(Handle(), -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(Handle(), i, LVNI_SELECTED))
        indices.push_back(i);
    return indices;
}

bool FileView::SelectName(const std::string& name) {
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end())
        return false;
    SetItemIndex(static_cast<int>(it - names_.begin()));
    return true;
}

void FileView::SetItemIndex(int index) {
    // An index out of range clears the selection instead.
    if (index < -1 || index >= Count())
        index = -1;
    const std::vector<int> selected = SelectedIndices();
    // Nothing happens only when at most one item is selected and it is already that index; a
    // multiple selection is collapsed even when its first item is the one asked for.
    if (selected.size() <= 1 && index == ItemIndex())
        return;
    quiet_ = true;
    ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (index >= 0) {
        ListView_SetItemState(Handle(), index, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(Handle(), index, FALSE);
    }
    quiet_ = false;
    if (OnChange)
        OnChange();
}

// With names [a, b, c, d] and indices {1, 3}: a stays at 0, b is skipped, c moves to 1, d is
// skipped, and the resize leaves [a, c]. Indices must ascend, since each is matched in turn.
void FileView::DeleteItems(const std::vector<int>& indices) {
    if (indices.empty())
        return;
    // One pass over the names, however many go.
    size_t next = 0, out = 0;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (next < indices.size() && static_cast<size_t>(indices[next]) == i) {
            ++next;
            continue;
        }
        if (out != i) {
            names_[out] = std::move(names_[i]);
            wideNames_[out] = std::move(wideNames_[i]);
        }
        ++out;
    }
    names_.resize(out);
    wideNames_.resize(out);
    // Show clears the selection; OnChange is not run here.
    Show();
}

std::string FileView::FileName() const {
    const int selected = ItemIndex();
    return selected >= 0 && selected < Count() ? JoinPath(folder_, names_[selected])
                                               : std::string();
}

int FileView::IconOf(const std::wstring& name) {
    size_t dot = name.find_last_of(L'.');
    // Not from L"": GCC 12 warns falsely about copying that one.
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    auto it = icons_.find(extension);
    if (it != icons_.end())
        return it->second;
    SHFILEINFOW info{};
    std::wstring probe = L"x" + extension;
    SHGetFileInfoW(probe.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                   SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    // Cached whatever the shell returned, so each extension costs one shell call.
    icons_.emplace(extension, info.iIcon);
    return info.iIcon;
}

LRESULT FileView::OnNotify(NMHDR* header) {
    switch (header->code) {
    case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
        // The view may still ask for rows that a new read has removed.
        if (item.iItem < 0 || item.iItem >= Count())
            return 0;
        const std::wstring& name = wideNames_[item.iItem];
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
            lstrcpynW(item.pszText, name.c_str(), item.cchTextMax);
        if (item.mask & LVIF_IMAGE)
            item.iImage = IconOf(name);
        return 0;
    }
    case LVN_ITEMCHANGED: {
        // A move deselects the old item first; one event, when the new one is selected.
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Only a change into the selected state counts, so the deselection of a move does not run
        // OnChange a second time.
        if (!quiet_ && (change->uNewState & LVIS_SELECTED) &&
            !(change->uOldState & LVIS_SELECTED) && OnChange)
            OnChange();
        return 0;
    }
    case NM_DBLCLK:
        if (OnDblClick)
            OnDblClick();
        return 0;
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_F5)
            Refresh();
        return 0;
    case NM_SETFOCUS:
        // Without a folder there is nothing to read again.
        if (!folder_.empty())
            Refresh();
        return 0;
    }
    return 0;
}

} // namespace kelvra::ui
