#include "common/Folders.h"

#include "common/Files.h"
#include "common/Unicode.h"

#include <shellapi.h>
#include <windows.h>

namespace kelvra {

namespace {

std::wstring Joined(const std::wstring& folder, const wchar_t* name) {
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    return path + name;
}

// A junction or link is not followed: it may lead back up the tree or out of it.
bool IsLink(const WIN32_FIND_DATAW& data) {
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::int64_t TreeSizeW(const std::wstring& folder) {
    std::int64_t total = 0;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& data) {
        if (IsFolderEntry(data)) {
            if (!IsLink(data))
                total += TreeSizeW(Joined(folder, data.cFileName));
        } else
            total += static_cast<std::int64_t>(SizeOfEntry(data));
    });
    return total;
}

void RemoveFolderW(const std::wstring& folder) {
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& data) {
        std::wstring path = Joined(folder, data.cFileName);
        if (IsFolderEntry(data) && IsLink(data)) {
            RemoveDirectoryW(path.c_str());
        } else if (IsFolderEntry(data)) {
            RemoveFolderW(path);
        } else {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    });
    RemoveDirectoryW(folder.c_str());
}

// top: the target of the whole copy, which may lie inside the source and is not copied into
// itself.
void CopyFolderContentW(const std::wstring& source, const std::wstring& target,
                        const std::wstring& top) {
    CreateDirectoryW(target.c_str(), nullptr);
    ForEachEntry(source, [&](const WIN32_FIND_DATAW& data) {
        std::wstring from = Joined(source, data.cFileName), to = Joined(target, data.cFileName);
        if (IsFolderEntry(data)) {
            if (!IsLink(data) && lstrcmpiW(from.c_str(), top.c_str()) != 0)
                CopyFolderContentW(from, to, top);
        } else {
            // A read-only file of the same name is replaced too.
            SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
            CopyFileW(from.c_str(), to.c_str(), FALSE);
        }
    });
}

} // namespace

std::int64_t TreeSize(const std::string& folder) {
    return folder.empty() || !FolderExists(folder) ? 0 : TreeSizeW(Widen(folder));
}

void RemoveFolder(const std::string& folder) {
    if (!folder.empty() && FolderExists(folder))
        RemoveFolderW(Widen(folder));
}

void CopyFolderContent(const std::string& source, const std::string& target) {
    if (source.empty() || target.empty() || !FolderExists(source))
        return;
    std::wstring to = Widen(target);
    while (to.size() > 3 && (to.back() == L'\\' || to.back() == L'/'))
        to.pop_back();
    CopyFolderContentW(Widen(source), to, to);
}

int ShellCopy(HWND owner, const std::string& from, const std::string& to, unsigned flags) {
    // The shell takes lists of paths, each ended by a NUL and the list by another one.
    std::wstring source = Widen(from);
    source.push_back(L'\0');
    std::wstring target = Widen(to);
    target.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.hwnd = owner;
    op.wFunc = FO_COPY;
    op.pFrom = source.c_str(); // c_str adds the second NUL
    op.pTo = target.c_str();
    op.fFlags = static_cast<FILEOP_FLAGS>(flags);
    return SHFileOperationW(&op);
}

} // namespace kelvra
