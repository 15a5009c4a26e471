#pragma once
// The password dialog: a password typed twice, for the web configuration or for root. One
// instance serves both and lives as long as the program.
#include "ui/Button.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/ModalForm.h"
#include "ui/PasswordEdit.h"
#include "ui/Timer.h"

#include <cstdint>

namespace kelvra::razoviv {

class TWebconfigPasswordForm : public ui::ModalForm {
  public:
    // Creates the (hidden) window and its components.
    void Initialize();

    ui::GroupBox JvGroupBox1;
    ui::PasswordEdit JvEdit1;
    ui::Button JvXPButtonOk;
    ui::Button JvXPButtonCancel;
    ui::PasswordEdit JvEdit2;
    ui::Label JvLabel1;
    ui::Timer JvTimer1;
    // Characters the first entry needs before "&Ok" can be pressed.
    std::int32_t MinPasswordLength = 1;

    void FormShow();
    void JvTimer1Timer();
    void JvEdit1KeyDown(WORD& key);
    // Pasted, dropped and keyless text, for both entries: false refuses it whole.
    bool JvEdit1InsertText(const std::string& text);
    void JvXPButtonCancelClick();

  protected:
    void RefuseKey();
    void OnShow() override { FormShow(); }
    void OnEnterKey() override { JvXPButtonOk.Click(); }
};

} // namespace kelvra::razoviv
