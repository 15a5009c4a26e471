#include "CreateIsoBatch.h"
#include "common/Files.h"

#include "common/Handle.h"
#include "common/SystemError.h"
#include "common/TextFile.h"
#include "common/Unicode.h"

#include <windows.h>

namespace kelvra::razoviv {

std::string CreatePartImage(const std::string& path) {
    // Never an existing file: what is there belongs to somebody else.
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        ThrowLastError("Cannot create " + path);
    file.reset();
    std::string shortForm = ShortFormOf(path);
    return shortForm.empty() ? path : shortForm;
}

void WriteCreateIsoBatch(const CreateIsoSnapshot& s, const std::string& batchFile,
                         std::atomic<bool>* partCreated) {
    // A run that stops half-way leaves no batch file of an earlier run to be taken for its own.
    DeleteFileW(Widen(batchFile).c_str());
    const FileQueries fs{PathExists, ShortFormOf};
    WriteTextFile(s.excludeListFile, ExcludeListLines(s, fs));
    WriteTextFile(s.includeListFile, IncludeListLines(s, fs));
    const std::string newImageShort = CreatePartImage(s.partImage);
    if (partCreated)
        *partCreated = true;
    BatchPaths paths;
    paths.programFolder = BatchPathOf(s.programFolder);
    paths.newImageShort = BatchPathOf(newImageShort);
    paths.includeListFile = BatchPathOf(s.includeListFile);
    paths.excludeListFile = BatchPathOf(s.excludeListFile);
    if (!s.isWinNT)
        paths.xcopyExe = BatchPathOf(s.xcopyExe);
    WriteBatchFile(batchFile, CreateIsoBatchLines(s, paths));
}

} // namespace kelvra::razoviv
