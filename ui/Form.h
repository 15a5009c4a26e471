#pragma once
// A top-level window that hosts controls; the programs' main windows derive from it.
#include "Control.h"

#include <string>

namespace kelvra::ui {

class Form : public Container {
  public:
    // Creates the window hidden, with the given client size in design pixels, centred in
    // its monitor's work area; where that is too small the whole window is drawn at a scale
    // that fits (see FitWindow).
    void Create(const std::string& caption, int clientWidth, int clientHeight, bool sizeable);
    void Show();
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Asks the form to close, as the title bar's close button does.
    void Close();

  protected:
    // The close request; leave canClose true to let the window close.
    virtual void OnCloseQuery(bool& /*canClose*/) {}
    virtual void OnShow() {}
    // The window is gone; the default ends the message loop.
    virtual void OnDestroyed() { PostQuitMessage(0); }
    // Enter where no control keeps it (a focused push button takes it itself); default:
    // nothing.
    virtual void OnEnterKey() {}
    // Escape where no control keeps it; default: nothing.
    virtual void OnEscapeKey() {}
    // Where the focus goes when the form is activated and the control that had it is gone,
    // hidden or disabled; default: the first control that Tab reaches.
    virtual void FocusFirstInput();
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    bool shown_ = false;
    HWND lastFocus_ = nullptr; // kept while another window is active
};

} // namespace kelvra::ui
