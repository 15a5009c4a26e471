#pragma once
// The boot line preview of "Modify boot options": the append line that leaving the page will
// write into isolinux.cfg, made by the same rewrite, with every password as asterisks.
#include "razoviv/customise/BootConfigRules.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

struct BootLinePreview {
    std::string line;    // the last append line as it will be written, passwords masked
    int appendLines = 0; // the configuration's append lines; every one gets the same options
};

// configLines: the workspace copy of isolinux.cfg. An empty line when it has no append line.
BootLinePreview PreviewBootLine(const std::vector<std::string>& configLines, BootChoices choices);

// The value of every blank-separated word that holds "webconfig=" or "passwd=" (any letter
// case), "ask" apart, as one asterisk per character: the form a password has on the page.
std::string MaskPasswords(std::string_view line);

// The note beside the preview: what the line stands for when the file has several entries or
// none. Empty when it has one, or when no configuration was read yet.
std::string BootLineNote(const BootLinePreview& preview, bool configRead);

} // namespace kelvra::razoviv
