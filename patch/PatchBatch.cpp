/*
 * Builds the lines of the patch batch file. These are a banner, a change into the program folder,
 * one bspatch command with its output redirected to the log, and the status record lines that read
 * that log.
 */
#include "PatchBatch.h"

#include "PatchNaming.h"
#include "PatchRun.h"
#include "common/BatchBanner.h"
#include "common/BatchText.h"
#include "common/RunStatus.h"

namespace kelvra::patch {

std::vector<std::string> PatchIsoBatchLines(std::string_view programFolder,
                                            std::string_view oldImage, std::string_view newImage,
                                            std::string_view diffFile, std::string_view logFile,
                                            bool isWinNT) {
    std::vector<std::string> lines;
    WriteBatchBanner(lines, kPatchCreatorLine, kPatchFunctionText);
    lines.emplace_back();
    if (isWinNT) {
        lines.push_back("CD /D " + QuoteBatchPath(programFolder));
    } else {
        // Only a path with a drive letter gets the bare drive-change line; a UNC program folder
        // gets none.
        if (programFolder.size() >= 2 && programFolder[1] == ':')
            lines.emplace_back(programFolder.substr(0, 2));
        lines.push_back("CD " + QuoteBatchPath(programFolder));
    }
    std::string run = QuoteBatchPath(kBspatchExeName);
    for (std::string_view file : {oldImage, newImage, diffFile}) {
        run += ' ';
        run += QuoteBatchPath(file);
    }
    const std::string log = QuoteBatchPath(logFile);
    // A single '>' empties the log each run, so nothing from an earlier run is appended to.
    run += " >" + log;
    if (isWinNT)
        run += " 2>&1";
    lines.push_back(std::move(run));
    // The status lines receive the already quoted log path.
    for (std::string& line : StatusRecordLines(kBspatchTool, log))
        lines.push_back(std::move(line));
    return lines;
}

} // namespace kelvra::patch
