#include "razoviv/RazovivPassWordForm.h"

#include "razoviv/customise/PasswordRules.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Prompt.h"

namespace kelvra::razoviv {

void TWebconfigPasswordForm::Initialize() {
    CreateModal("Kelvra password:", 301, 198);
    JvGroupBox1.Create(At(32, 24, 233, 113), "&Password:");
    // Creation order is tab order: the first entry, then the second, then the buttons.
    JvEdit1.Create(JvGroupBox1.At(16, 24, 201, 21));
    JvLabel1.CreateCaption(JvGroupBox1.At(16, 56, 201, 13), "&Retype password");
    JvEdit2.Create(JvGroupBox1.At(16, 72, 201, 21));
    JvXPButtonOk.Create(At(72, 152, 75, 25), "&Ok");
    JvXPButtonOk.SetEnabled(false);
    JvXPButtonCancel.Create(At(168, 152, 75, 25), "&Cancel");

    JvXPButtonOk.OnClick = [this] { EndModal(IDOK); };
    JvXPButtonCancel.OnClick = [this] {
        JvXPButtonCancelClick();
        EndModal(IDCANCEL);
    };
    JvEdit1.OnKeyDown = [this](WORD& key) { JvEdit1KeyDown(key); };
    JvEdit2.OnKeyDown = [this](WORD& key) { JvEdit1KeyDown(key); };
    JvEdit1.OnInsertText = [this](const std::string& text) { return JvEdit1InsertText(text); };
    JvEdit2.OnInsertText = [this](const std::string& text) { return JvEdit1InsertText(text); };
    JvTimer1.SetInterval(100);
    JvTimer1.OnTimer = [this] { JvTimer1Timer(); };
}

void TWebconfigPasswordForm::FormShow() {
    SetFocus(JvEdit1.Handle());
}

void TWebconfigPasswordForm::JvTimer1Timer() {
    MinPasswordLength = RepairedMinPasswordLength(MinPasswordLength);
    std::string first = JvEdit1.ProtectedText();
    std::string second = JvEdit2.ProtectedText();
    JvXPButtonOk.SetEnabled(PasswordAcceptable(first, second, MinPasswordLength));
    SecureZeroMemory(first.data(), first.size());
    SecureZeroMemory(second.data(), second.size());
}

void TWebconfigPasswordForm::JvEdit1KeyDown(WORD& key) {
    if (!PasswordKeyRefused(key))
        return;
    // The key is swallowed whole: deleting a character afterwards would hit one the user
    // typed whenever the caret is not behind the refused key's own character.
    key = 0;
    RefuseKey();
}

bool TWebconfigPasswordForm::JvEdit1InsertText(const std::string& text) {
    // A blank pasted into the password would end the option on the live system's command line.
    if (!PasswordTextRefused(text))
        return true;
    RefuseKey();
    return false;
}

void TWebconfigPasswordForm::RefuseKey() {
    ui::ShowMessage(Handle(), "This is not a valid key !", std::string(kMessageCaption),
                    MB_OK | MB_ICONERROR);
}

void TWebconfigPasswordForm::JvXPButtonCancelClick() {
    JvEdit1.SetProtectedText({});
    JvEdit2.SetProtectedText({});
}

} // namespace kelvra::razoviv
