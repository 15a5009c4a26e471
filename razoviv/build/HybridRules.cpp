#include "razoviv/build/HybridRules.h"

#include "common/BatchText.h"

namespace kelvra::razoviv {

namespace {
constexpr std::string_view kLog = ">> CreateISO.log";
}

std::vector<std::string> HybridStepLines(std::string_view programFolder, std::string_view image,
                                         bool isWinNT, bool uefi) {
    const std::string run = QuoteBatchPath(std::string(programFolder) + std::string(kIsohybridExe)) +
                            (uefi ? " -u " : " ") + QuoteBatchPath(std::string(image)) + " " +
                            std::string(kLog) + (isWinNT ? " 2>&1" : "");
    return {run, "@IF ERRORLEVEL 1 GOTO " + std::string(kHybridFailedLabel.substr(1)),
            "@ECHO " + std::string(kHybridSucceededLine) + std::string(kLog)};
}

std::vector<std::string> HybridFailedLines() {
    return {"@GOTO end", std::string(kHybridFailedLabel),
            "@ECHO " + std::string(kHybridFailedLine) + std::string(kLog)};
}

std::string BuildSuccessMessage(std::string_view image, bool hybrid) {
    const std::string text = std::string(image) + " successfully created...";
    if (hybrid)
        return text + "\r\nIt boots from a CD, and from a USB stick when written to it with a "
                      "raw image writer.";
    return text + "\r\nIt boots from a CD only: with isohybrid.exe beside the program, the new "
                  "image also boots from a USB stick written raw.";
}

} // namespace kelvra::razoviv
