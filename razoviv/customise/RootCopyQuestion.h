#pragma once
// The Replace / Merge / Cancel question asked when the source image has a root copy of its
// own. Through the prompt seam as the dialog "rootcopy".
#include <windows.h>

namespace kelvra::razoviv {

inline constexpr int kRootCopyReplace = IDYES;
inline constexpr int kRootCopyMerge = IDNO;
// Anything else (IDCANCEL, the box closed) is Cancel.

int AskRootCopyQuestion(HWND owner);

} // namespace kelvra::razoviv
