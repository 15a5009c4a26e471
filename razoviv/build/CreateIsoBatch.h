#pragma once
// Writing the build's files: exclude.lst, include.lst, the part image (empty) and CreateISO.bat.
#include "razoviv/build/CreateIsoRules.h"

#include <atomic>
#include <optional>
#include <string>

namespace kelvra::razoviv {

// Creates the file that mkisofs writes the image into, which must not exist yet, and returns
// its short 8.3 form. Throws the system's error when it cannot be created.
std::string CreatePartImage(const std::string& path);

// Writes the two lists, creates the part image empty, then writes the batch file. Touches no
// window: safe on the worker. Throws on the first failure; a path that the batch file cannot
// hold stops it before the batch file exists.
// partCreated: set once the part image exists, so that only a file of this run is removed.
void WriteCreateIsoBatch(const CreateIsoSnapshot& s, const std::string& batchFile,
                         std::atomic<bool>* partCreated = nullptr);

// The name of the file at path as its disk spells it; nothing when there is no such file.
std::optional<std::string> ImageFileNamed(const std::string& path);

} // namespace kelvra::razoviv
