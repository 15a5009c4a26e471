#pragma once
// Whole folder trees: their size, their removal and copying one's content into another. A
// walk never follows a junction or symbolic link: it may lead back up the tree or out of it,
// and a removal takes the link itself, never what it points to.
#include <cstdint>
#include <string>
#include <windows.h>

namespace kelvra {

// The sizes of all files below folder added up; 0 when it does not exist.
std::int64_t TreeSize(const std::string& folder);
// Every file made normal and deleted, every subfolder removed the same way, and the folder
// itself when all of that worked. Whatever resists stays; nothing is reported.
void RemoveFolder(const std::string& folder);
// Every file and folder below source lands at the same relative place below target (made
// when missing); a file of the same relative path is replaced, everything else in target
// stays. Files that cannot be copied are skipped.
void CopyFolderContent(const std::string& source, const std::string& target);

// The shell's copy of a file or folder (a folder with its whole tree), with the given
// FOF_ flags; the shell's result code (0 when it reports success).
int ShellCopy(HWND owner, const std::string& from, const std::string& to, unsigned flags);

} // namespace kelvra
