#pragma once
#include "Control.h"

#include <functional>

namespace kelvra::ui {

// A single-line edit. Any change of its text, by the user or by SetText, runs OnChange.
class Edit : public Control {
  public:
    void Create(const Place& place, const std::string& text = {}, DWORD style = 0);
    std::function<void()> OnChange;
    void SetReadOnly(bool readOnly);
    // Off: cut, copy, paste and delete through the clipboard keys and the context menu do
    // nothing; typing and the program's own changes still work.
    void SetClipboardCommands(bool allowed);
    // A field whose text is taken as a whole: Enter in it runs onEnter instead of the
    // dialog's default button, and leaving it runs onLeft once the focus has settled (so
    // that a message box may open there).
    void SetEntryHandlers(std::function<void()> onEnter, std::function<void()> onLeft);
    void OnCommand(WORD code) override;

  private:
    static LRESULT CALLBACK EntryProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                      DWORD_PTR self);
    std::function<void()> onEnter_, onLeft_;
    static LRESULT CALLBACK NoClipboardProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                            DWORD_PTR);
};

} // namespace kelvra::ui
