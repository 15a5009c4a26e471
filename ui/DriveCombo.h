#pragma once
#include "Control.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvra::ui {

// A drop-down list of the drives of some types (GetDriveType values), e.g. CD drives only.
class DriveCombo : public Control {
  public:
    void Create(const Place& place, std::vector<UINT> driveTypes);
    // Reads the drives again; the selected drive stays selected while it exists, otherwise
    // the first drive of the list is selected.
    void Refresh();
    // The selected drive letter, or NUL when the list is empty.
    char Drive() const;
    // Selects the drive when the list holds it; returns whether it did.
    bool SetDrive(char letter);
    std::vector<char> Drives() const { return drives_; }
    std::function<void()> OnChange;
    // When set, a drive of the right type is listed only when this says yes.
    std::function<bool(char letter)> Offer;
    // When set, the entry's text (UTF-8) in place of the letter and the volume label.
    std::function<std::string(char letter)> Describe;
    void OnCommand(WORD code) override;

  private:
    std::vector<UINT> types_;
    std::vector<char> drives_;
};

} // namespace kelvra::ui
