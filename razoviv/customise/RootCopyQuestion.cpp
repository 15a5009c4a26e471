/*
 * Shows a modal warning box that asks whether to replace or merge a root copy, and returns the
 * code of the button pressed. Each button ends the modal loop with its own answer. The box is
 * built only inside the prompt seam's show callback, so a prompter that answers "rootcopy" itself
 * never creates a window.
 */
#include "razoviv/customise/RootCopyQuestion.h"

#include "razoviv/customise/RootCopyRules.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ModalForm.h"
#include "ui/Prompt.h"

#include <string>

namespace kelvra::razoviv {

namespace {

class QuestionBox : public ui::ModalForm {
  public:
    QuestionBox() {
        CreateModal(std::string(kRootCopyQuestionCaption), 470, 104);
        icon_.Create(At(14, 14, 32, 32), "", SS_ICON);
        SendMessageW(icon_.Handle(), STM_SETICON,
                     reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_WARNING)), 0);
        text_.Create(At(60, 14, 400, 40), std::string(kRootCopyQuestion));
        struct Choice {
            ui::Button& button;
            const char* caption;
            const char* hint;
            int answer;
        };
        const Choice choices[] = {
            {replace_, "&Replace",
             "Replace the current rootcopy files and folder with the new one. (The original "
             "rootcopy files and folders will be removed)",
             kRootCopyReplace},
            {merge_, "&Merge",
             "Merge the new rootcopy files with the original.(The files that already exist will "
             "be overwritten and the new ones are added)",
             kRootCopyMerge},
            {cancel_, "Cancel", "Cancel this operation.", IDCANCEL},
        };
        // The buttons are 75 pixels wide with an 8-pixel gap, so they sit at x 128, 211 and 294.
        int x = 128;
        for (const Choice& c : choices) {
            c.button.Create(At(x, 68, 75, 25), c.caption);
            c.button.SetHint(c.hint);
            // Each button ends the box with its own code: IDYES for Replace, IDNO for Merge,
            // IDCANCEL for Cancel. Closing the box any other way gives whatever ShowModal returns,
            // which callers treat as Cancel.
            c.button.OnClick = [this, answer = c.answer] { EndModal(answer); };
            x += 83;
        }
    }

  protected:
    // Replace holds the keyboard focus when the box appears.
    void OnShow() override { SetFocus(replace_.Handle()); }

  private:
    ui::Label icon_, text_;
    ui::Button replace_, merge_, cancel_;
};

} // namespace

int AskRootCopyQuestion(HWND owner) {
    // The box lives only inside the lambda, so it is destroyed as soon as its answer is known.
    return ui::Prompts().Dialog("rootcopy", [owner] {
        QuestionBox box;
        return box.ShowModal(owner);
    });
}

} // namespace kelvra::razoviv
