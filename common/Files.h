#pragma once
// The file queries every part of the programs makes: is it there, what is in it, what is in
// a folder.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <windows.h>

namespace kelvra {

// The path made absolute against the current folder, as the system does it; nothing when the
// system cannot.
std::optional<std::string> FullPathOf(const std::string& path);

// An entry of that name is there, file or folder.
bool PathExists(const std::string& path);
// A file (not a folder) of that name is there.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// The size of a file (not a folder) from its directory entry; nothing when there is none.
std::optional<std::uint64_t> FileSizeOf(const std::string& path);

// The whole file as bytes, read while others may write it (a tool's growing log); nothing
// when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path);
// The same for a file the caller needs: throws "Cannot open/read <path>: <reason>".
std::string ReadFileOrThrow(const std::string& path);

// Calls visit for every entry of the folder (a path with or without its last backslash) but
// "." and "..". False when the folder cannot be read; an empty folder is true.
bool ForEachEntry(const std::wstring& folder,
                  const std::function<void(const WIN32_FIND_DATAW&)>& visit);

inline bool IsFolderEntry(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
inline std::uint64_t SizeOfEntry(const WIN32_FIND_DATAW& entry) {
    return (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
}

} // namespace kelvra
