// The four password boxes of the "Modify boot options" page: "ask" at boot time or a password
// typed now in the password dialog, one group for the web configuration and one for root.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/customise/PasswordRules.h"
#include "ui/Prompt.h"

namespace kelvra::razoviv {

namespace {

struct PasswordGroup {
    ui::CheckBox& ask;
    ui::CheckBox& password;
    std::string& stored;
    const char* caption;
    std::int32_t minLength;
};

void ForgetPassword(std::string& stored) {
    SecureZeroMemory(stored.data(), stored.size());
    stored.clear();
}

// Runs on every change of the group's "password" box, also one made by the program, and
// again from inside itself when a cancelled dialog unchecks the box.
void PasswordBoxChanged(TMainForm& form, const PasswordGroup& g) {
    if (!g.stored.empty())
        return;
    TWebconfigPasswordForm& dialog = form.WebconfigPasswordForm;
    dialog.JvEdit1.SetProtectedText({});
    dialog.JvEdit2.SetProtectedText({});
    dialog.MinPasswordLength = g.minLength;
    dialog.JvTimer1.SetEnabled(true);
    if (g.password.Checked()) {
        dialog.JvGroupBox1.SetText(g.caption);
        const int result =
            ui::Prompts().Dialog("password", [&] { return dialog.ShowModal(form.Handle()); });
        if (result == IDOK) {
            // Read before the "ask" box changes: its reaction empties the entries.
            std::string typed = dialog.JvEdit1.ProtectedText();
            dialog.JvEdit1.SetProtectedText({});
            dialog.JvEdit2.SetProtectedText({});
            g.ask.SetChecked(false);
            g.ask.SetEnabled(false);
            g.stored = std::move(typed);
        } else {
            g.password.SetChecked(false);
        }
    }
    if (!g.password.Checked())
        g.ask.SetEnabled(true);
    dialog.JvTimer1.SetEnabled(false);
}

void AskBoxChanged(const PasswordGroup& g) {
    ForgetPassword(g.stored);
    g.password.SetChecked(false);
    g.password.SetEnabled(!g.ask.Checked());
}

PasswordGroup WebconfigGroup(TMainForm& form) {
    return {form.BootOptions.CheckBoxAsk, form.BootOptions.CheckBoxWebconfigPassword,
            form.WebconfigPassword, "&Webconfig password:", kWebconfigMinPasswordLength};
}

PasswordGroup RootGroup(TMainForm& form) {
    return {form.BootOptions.CheckBoxRootPasswordAsk, form.BootOptions.CheckBoxRootPassWord,
            form.RootPassword, "Root &password:", kRootMinPasswordLength};
}

} // namespace

void TMainForm::CheckBoxAskClick() {
    AskBoxChanged(WebconfigGroup(*this));
}

void TMainForm::CheckBoxWebconfigPasswordClick() {
    PasswordBoxChanged(*this, WebconfigGroup(*this));
}

void TMainForm::CheckBoxRootPasswordAskClick() {
    AskBoxChanged(RootGroup(*this));
}

void TMainForm::CheckBoxRootPassWordClick() {
    PasswordBoxChanged(*this, RootGroup(*this));
}

} // namespace kelvra::razoviv
