#pragma once
#include "Edit.h"

#include <functional>
#include <string>

namespace kelvra::ui {

// A masked single-line entry that keeps its text to this program: it answers no request for
// its text or its length (another process may send them), ignores cut, copy and a change of
// its mask, and hands its text out only through ProtectedText.
class PasswordEdit : public Edit {
  public:
    void Create(const Place& place);
    // Before a key press reaches the entry; set key to 0 and the key has no effect at all
    // (the character it would type is dropped too).
    std::function<void(WORD& key)> OnKeyDown;
    // Before text that no accepted key press typed reaches the entry: a paste (Ctrl+V,
    // Shift+Insert, the context menu), a drop, a set or replaced text, a character that came
    // without its key (Alt and the keypad, an input method). false leaves the entry as it was.
    std::function<bool(const std::string& text)> OnInsertText;

    std::string ProtectedText() const;
    void SetProtectedText(const std::string& text) { SetText(text); }

  private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT KeyDown(WPARAM wp, LPARAM lp);
    bool InsertAllowed(const std::wstring& text) const;

    bool typing_ = false; // characters of a key press that the key filter let through

    mutable bool reading_ = false;
};

} // namespace kelvra::ui
