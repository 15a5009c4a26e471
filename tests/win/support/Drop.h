#pragma once
// A drop of files as the shell hands it to a window: a DROPFILES block with wide names, one
// after the other, ending in an empty name. The window's handler frees it (DragFinish).
#include "common/Unicode.h"

#include <shlobj.h>
#include <string>
#include <vector>
#include <windows.h>

namespace kelvra::test {

inline HDROP MakeDrop(const std::vector<std::string>& paths) {
    std::wstring names;
    for (const std::string& p : paths)
        names += Widen(p) + L'\0';
    names += L'\0';
    const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
           names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Drops the files on the window, as a file manager does.
inline void DropFiles(HWND window, const std::vector<std::string>& paths) {
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
}

} // namespace kelvra::test
