#pragma once
// A form shown modally over an owner window and reused between showings: closing it (by
// EndModal, the title bar or Escape) hides it and ends the showing with a result.
#include "Form.h"

namespace kelvra::ui {

class ModalForm : public Form {
  public:
    // Creates the window hidden with a fixed dialog border; client size in design pixels.
    void CreateModal(const std::string& caption, int clientWidth, int clientHeight);
    // Shows the form centred over owner, which is disabled meanwhile, and runs messages until
    // EndModal; returns its result. Closing by the title bar or Escape gives IDCANCEL.
    int ShowModal(HWND owner);
    void EndModal(int result);
    bool Showing() const { return showing_; }

  protected:
    void OnEscapeKey() override { EndModal(IDCANCEL); }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // The window stays between showings and never ends the program's message loop.
    void OnDestroyed() override {}

  private:
    bool showing_ = false;
    int result_ = IDCANCEL;
};

} // namespace kelvra::ui
