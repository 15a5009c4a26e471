#pragma once
// Shared by the files of the "Modify boot options" page; not used elsewhere.
#include "razoviv/RazovivMainForm.h"

#include <string>

namespace kelvra::razoviv {

// Sets the page's controls from an append line of the source's isolinux.cfg.
void PresetBootOptions(TMainForm& form, const std::string& appendLine);
// Where the root-copy folder browser starts: the folder of the local browser of the "Add
// modules" page.
std::string RootCopyBrowserStart(TMainForm& form);
// The stick's drive, as the stick page shows it.
char UsbTargetDrive(TMainForm& form);
// Shows a progress text in the status bar at once, also when the window is busy.
void ShowStatus(TMainForm& form, const std::string& text);

} // namespace kelvra::razoviv
