#pragma once
// Windows paths as text: the folder and the name of a path, and a name joined to a folder.
#include <string>
#include <string_view>

namespace kelvra {

// Everything up to and including the last backslash or colon; empty when there is neither.
std::string FolderOf(std::string_view path);

// Everything after the last backslash or colon; the whole path when there is neither.
std::string FileNameOf(std::string_view path);

// The root folder of a drive: 'E' gives "E:\".
std::string DriveRoot(char letter);

// The name below the folder, with one backslash between them ("C:\" and "C:" alike give
// "C:\name"; an empty folder gives "\name").
std::string JoinPath(std::string_view folder, std::string_view name);

// A path as typed or pasted: without the blanks and line ends around it, and without the
// double quotes that a copied path often carries.
std::string TypedPath(std::string_view text);

} // namespace kelvra
