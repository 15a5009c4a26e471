// Recognising a Vrel tree by the marker files at a drive's root.
#include "razoviv/RazovivMainForm.h"
#include "common/Files.h"
#include "common/SystemInfo.h"

namespace kelvra::razoviv {

void TMainForm::DetectDistroKind(char drive) {
    const std::string root = std::string(1, drive) + ":\\";
    // A later marker overrides an earlier one: a tree with both layouts is taken as .mo.
    DistroKind = dkNone;
    if (PathExists(root + "base\\bin.img"))
        DistroKind = dkImgModules;
    if (PathExists(root + "livecd.sgn"))
        DistroKind = dkMoModules;
    if (PathExists(root + "base\\bin.mo"))
        DistroKind = dkMoModules;
}

} // namespace kelvra::razoviv
