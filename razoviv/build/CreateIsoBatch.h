#pragma once
// Writing the build's files: exclude.lst, include.lst, the new image (empty) and CreateISO.bat.
#include "razoviv/build/CreateIsoRules.h"

#include <string>

namespace kelvra::razoviv {

// Creates the file (emptying an existing one) and returns its short 8.3 form. Throws the
// system's error when the file cannot be created.
std::string ShortPathOf(const std::string& path);

// Writes the two lists, creates the new image empty, then writes the batch file. Touches no
// window: safe on the worker. Throws on the first failure; a path that the batch file cannot
// hold stops it before the batch file exists.
void WriteCreateIsoBatch(const CreateIsoSnapshot& s, const std::string& batchFile);

} // namespace kelvra::razoviv
