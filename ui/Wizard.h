#pragma once
// A wizard: pages with a header, a route map of the pages along the left edge and a button bar.
// Disabled pages are skipped by Back and Next and cannot be activated. A page's Next handler
// may stop the step or activate another page; the step then continues from the page that is
// active when the handler returns.
#include "Button.h"
#include "Control.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kelvra::ui {

enum class WizardButton { Start, Last, Back, Next, Finish, Cancel, Help };
inline constexpr int kWizardButtonCount = 7;

class Wizard;

class WizardPage : public Container {
  public:
    const std::string& Caption() const { return caption_; }
    const std::string& Subtitle() const { return subtitle_; }

    // A disabled page is skipped by the navigation.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Which buttons the page shows, and which of them can be pressed. Back and Next are also
    // greyed when there is no enabled page in their direction.
    void SetButtonVisible(WizardButton button, bool visible);
    bool ButtonVisible(WizardButton button) const;
    void SetButtonEnabled(WizardButton button, bool enabled);
    // Back and Next together, as a run or a question on the page holds the user there.
    void SetBackAndNextEnabled(bool enabled) {
        SetButtonEnabled(WizardButton::Back, enabled);
        SetButtonEnabled(WizardButton::Next, enabled);
    }
    bool ButtonEnabled(WizardButton button) const;

    // Before the step to the next page; set stop to stay.
    std::function<void(bool& stop)> OnNextButtonClick;
    std::function<void()> OnFinishButtonClick;

  protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    friend class Wizard;
    void Paint(HDC dc);

    Wizard* wizard_ = nullptr;
    std::string caption_, subtitle_;
    bool enabled_ = true;
    std::array<bool, kWizardButtonCount> visible_{};
    std::array<bool, kWizardButtonCount> buttonEnabled_{};
};

class Wizard : public Container {
  public:
    // Design sizes of the frame's parts.
    static constexpr int kRouteMapWidth = 169;
    static constexpr int kRouteNodeHeight = 40;
    static constexpr int kButtonBarHeight = 42;
    static constexpr int kHeaderHeight = 70;

    // Fills place with the route map, the page area and the button bar.
    void Create(const Place& place, const std::string& title);
    // Adds a page at the end of the page order. Pages show Back, Next and Cancel by default.
    void AddPage(WizardPage& page, const std::string& caption, const std::string& subtitle);
    // The page area in design pixels, for controls placed on a page.
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }

    const std::string& Title() const { return title_; }
    const std::vector<WizardPage*>& Pages() const { return pages_; }
    WizardPage* ActivePage() const { return active_; }
    // Shows the page and runs OnActivePageChanged; refused for a disabled page.
    bool SetActivePage(WizardPage& page);

    // The buttons' actions, as a click on the enabled button runs them.
    void Next();
    void Back();
    void Finish();
    void Cancel();
    // Enter: Next where it can be pressed, else Finish; false when neither can.
    bool PressDefault();
    // The keyboard focus to the active page's first input, or to its default button when the
    // page has none.
    void FocusActivePage();
    ui::Button& ButtonOf(WizardButton button) { return buttons_[static_cast<int>(button)]; }

    std::function<void()> OnActivePageChanged;
    // Before a page is shown (pages may be filled late).
    std::function<void()> OnPageShowing;
    std::function<void()> OnCancelButtonClick;
    std::function<void()> OnHelpButtonClick;

  protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    friend class WizardPage;
    WizardPage* Neighbour(const WizardPage* from, int direction) const;
    void UpdateButtons();
    void PaintRouteMap(HDC dc);

    std::string title_;
    int width_ = 0, height_ = 0, pageWidth_ = 0, pageHeight_ = 0;
    std::vector<WizardPage*> pages_;
    WizardPage* active_ = nullptr;
    std::array<ui::Button, kWizardButtonCount> buttons_;
};

} // namespace kelvra::ui
