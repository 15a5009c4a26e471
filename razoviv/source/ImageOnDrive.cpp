#include "razoviv/source/ImageOnDrive.h"
#include "common/Files.h"

#include "common/Handle.h"
#include "common/Unicode.h"
#include "razoviv/source/ImageTreeRules.h"

#include <windows.h>

#include <algorithm>

namespace kelvra::razoviv {

namespace {

// Sizes of the files in the folder; its subfolders go to folders when asked for.
bool ListFolder(const std::wstring& folder, TreeSizes& sizes, std::vector<std::wstring>* folders) {
    return ForEachEntry(folder, [&](const WIN32_FIND_DATAW& found) {
        if (IsFolderEntry(found)) {
            if (folders)
                folders->push_back(folder + found.cFileName + L"\\");
        } else {
            sizes.push_back(SizeOfEntry(found));
        }
    });
}

std::optional<TreeSizes> DriveTreeSizes(char drive) {
    const std::wstring root = {static_cast<wchar_t>(drive), L':', L'\\'};
    // An empty drive must not bring up the system's "insert a disk" box.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    TreeSizes sizes;
    std::vector<std::wstring> folders;
    bool ok = ListFolder(root, sizes, &folders);
    for (const std::wstring& folder : folders)
        ok = ok && ListFolder(folder, sizes, nullptr);
    SetErrorMode(oldMode);
    if (!ok)
        return std::nullopt;
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Empty files say nothing: a link of the image's tree is one in the image's records and may
// show as its target's file, or not at all, on the drive.
TreeSizes WithoutEmptyFiles(TreeSizes sizes) {
    sizes.erase(std::remove(sizes.begin(), sizes.end(), 0u), sizes.end());
    return sizes;
}

} // namespace

bool DriveHoldsImage(char drive, const std::string& imagePath) {
    Handle image(CreateFileW(Widen(imagePath).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    if (!image)
        return false;
    auto read = [&](std::uint64_t offset, std::size_t n, unsigned char* out) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(image.get(), at, nullptr, FILE_BEGIN))
            return false;
        while (n > 0) {
            DWORD got = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 20));
            if (!ReadFile(image.get(), out, want, &got, nullptr) || got == 0)
                return false;
            out += got;
            n -= got;
        }
        return true;
    };
    const std::optional<TreeSizes> recorded = ImageTreeSizes(read);
    if (!recorded)
        return false;
    const std::optional<TreeSizes> shown = DriveTreeSizes(drive);
    return shown && WithoutEmptyFiles(*shown) == WithoutEmptyFiles(*recorded);
}

} // namespace kelvra::razoviv
