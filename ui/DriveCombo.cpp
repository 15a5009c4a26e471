/*
 * Lists the drives of the chosen types in a drop-down list, by default as the letter with any
 * volume label. drives_ holds the letters in the order of the list's entries, so a list index maps
 * straight to a letter. Refresh rebuilds both from the current drive mask and keeps the earlier
 * choice while that drive is still listed. Offer, when set, filters the letters, and Describe
 * supplies the text in place of the default.
 */
#include "DriveCombo.h"

#include "common/Unicode.h"

#include <algorithm>

namespace kelvra::ui {

namespace {
// "D:" and the volume label when a readable disc is in the drive.
std::wstring DriveText(char letter) {
    // The API needs the root path with a backslash; the shown text keeps only the letter and
    // colon.
    wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', 0};
    std::wstring text(root, 2);
    wchar_t label[MAX_PATH + 1]{};
    // An empty drive must not bring up the system's "insert a disk" box.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    BOOL ok =
        GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(oldMode);
    // A label "BACKUP" on D gives "D: [BACKUP]"; no label or a failed query gives "D:".
    if (ok && label[0])
        text += L" [" + std::wstring(label) + L"]";
    return text;
}
} // namespace

void DriveCombo::Create(const Place& place, std::vector<UINT> driveTypes) {
    types_ = std::move(driveTypes);
    // The height covers the drop-down part; the closed box sizes itself to its font.
    CreateChild(Place{place.parent, place.x, place.y, place.w, place.h + 200}, L"COMBOBOX", "",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    Refresh();
}

void DriveCombo::Refresh() {
    // The choice is read before the list is cleared, so it can be restored after.
    char selected = Drive();
    drives_.clear();
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    DWORD mask = GetLogicalDrives();
    // Bit 0 of the mask is A and bit 25 is Z.
    for (int bit = 0; bit < 26; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        char letter = static_cast<char>('A' + bit);
        wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', 0};
        // A drive whose type is not in types_ is skipped, and an empty types_ lists no drives.
        if (std::find(types_.begin(), types_.end(), GetDriveTypeW(root)) == types_.end())
            continue;
        if (Offer && !Offer(letter))
            continue;
        drives_.push_back(letter);
        const std::wstring text = Describe ? Widen(Describe(letter)) : DriveText(letter);
        SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // When the earlier drive is gone or none was chosen, the first entry is selected; an empty
    // list leaves nothing selected.
    if (!SetDrive(selected) && !drives_.empty())
        SendMessageW(Handle(), CB_SETCURSEL, 0, 0);
}

char DriveCombo::Drive() const {
    auto i = SendMessageW(Handle(), CB_GETCURSEL, 0, 0);
    // No selection (CB_ERR, -1) or an index beyond drives_ gives '\0'.
    return i >= 0 && i < static_cast<LRESULT>(drives_.size()) ? drives_[i] : '\0';
}

bool DriveCombo::SetDrive(char letter) {
    auto it = std::find(drives_.begin(), drives_.end(),
                        static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter));
    if (it == drives_.end())
        return false;
    // CB_SETCURSEL raises no CBN_SELCHANGE, so SetDrive and Refresh never run OnChange.
    SendMessageW(Handle(), CB_SETCURSEL, it - drives_.begin(), 0);
    return true;
}

void DriveCombo::OnCommand(WORD code) {
    if (code == CBN_SELCHANGE && OnChange)
        OnChange();
}

} // namespace kelvra::ui
