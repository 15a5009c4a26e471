#pragma once
// Shared by the files of the "Modify boot options" page; not used elsewhere.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/customise/BootConfigRules.h"

#include <string>

namespace kelvra::razoviv {

// The page's choices as the option string is built from them: the boxes, the group, the
// custom text and the stored passwords.
BootChoices CurrentBootChoices(const TMainForm& form);
// The boot line preview below the options (BootLinePreview.cpp): its controls, and its text
// after every change of a choice.
void CreateBootLinePreview(TMainForm& form);
void UpdateBootLinePreview(TMainForm& form);
// Sets the page's controls from an append line of the source's isolinux.cfg.
void PresetBootOptions(TMainForm& form, const std::string& appendLine);
// Where the root-copy folder browser starts: the folder of the local browser of the "Add
// modules" page.
std::string RootCopyBrowserStart(TMainForm& form);
// Tells the user why the new image cannot hold the file at path, if it cannot; true then.
bool AddedNameRefused(TMainForm& form, const std::string& path);
// Writes a file that holds or will hold a password, made anew and readable by the current user
// only (on the NT family; the 95/98/ME family has no access lists). A writer that later
// truncates and fills it keeps that. Throws the system's error.
void WritePrivateFile(TMainForm& form, const std::string& path, const std::string& bytes);

} // namespace kelvra::razoviv
