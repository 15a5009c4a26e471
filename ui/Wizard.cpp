/*
 * Draws and drives the wizard frame: a route map on the left that lists every page, a header on
 * each page, and a button bar whose seven buttons all pages share. Each page keeps its own visible
 * and enabled flag for every button, and UpdateButtons turns the active page's flags into the
 * positions and states of the shared buttons. Navigation goes through Neighbour, which skips
 * disabled pages, and SetActivePage, which runs the hooks, swaps the shown page window, refreshes
 * the buttons and repaints. Sizes are design pixels, scaled with Scale when drawing or comparing
 * positions.
 */
#include "Wizard.h"

#include "Gdi.h"
#include "common/Unicode.h"

namespace kelvra::ui {

namespace {

// Indexed by WizardButton value, so the order must match the enum: Start, Last, Back, Next,
// Finish, Cancel, Help.
constexpr const char* kButtonCaptions[kWizardButtonCount] = {
    "To &Start Page", "To &Last Page", "< &Back", "&Next >", "&Finish", "Cancel", "&Help"};
constexpr int kButtonWidth = 75, kButtonHeight = 25, kButtonGap = 8;

constexpr COLORREF kRouteMapBack = RGB(38, 52, 82);
constexpr COLORREF kRouteMapCurrent = RGB(70, 96, 150);
constexpr COLORREF kRouteMapText = RGB(255, 255, 255);
constexpr COLORREF kRouteMapDisabledText = RGB(130, 140, 160);

// The default font with another weight or size; process-lifetime, like the default font.
HFONT DerivedFont(int points, int weight) {
    LOGFONTW lf{};
    GetObjectW(DefaultFont(), sizeof lf, &lf);
    // A points value of 0 keeps the default font's height. Otherwise points become a negative
    // lfHeight at the screen's vertical DPI, e.g. 10 pt at 96 DPI gives -MulDiv(10, 96, 72) = -13.
    if (points) {
        WindowDc screen(nullptr);
        lf.lfHeight = -MulDiv(points, GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    }
    lf.lfWeight = weight;
    return CreateFontIndirectW(&lf);
}

HFONT TitleFont() {
    // Created on first use and never deleted, so every caller shares one handle.
    static HFONT font = DerivedFont(10, FW_BOLD);
    return font;
}

HFONT BoldFont() {
    static HFONT font = DerivedFont(0, FW_BOLD);
    return font;
}

void DrawTextIn(HDC dc, const std::string& text, RECT rect, HFONT font, COLORREF color,
                UINT format) {
    std::wstring w = Widen(text);
    Selection selected(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    // DT_NOPREFIX keeps an ampersand in a caption or subtitle from being drawn as an underlined
    // access key.
    DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &rect, format | DT_NOPREFIX);
}

void FillColor(HDC dc, const RECT& rect, COLORREF color) {
    SetBkColor(dc, color);
    // ETO_OPAQUE with no text fills the rectangle in the background colour, with no brush to
    // create or free.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

int Index(WizardButton button) {
    return static_cast<int>(button);
}

} // namespace

// ---- WizardPage

void WizardPage::SetEnabled(bool enabled) {
    // The whole wizard is repainted because the route map greys disabled pages. Buttons are
    // updated even when this page is not the active one, since Back and Next depend on whether an
    // enabled page lies in their direction.
    enabled_ = enabled;
    if (wizard_) {
        InvalidateRect(wizard_->Handle(), nullptr, FALSE);
        wizard_->UpdateButtons();
    }
}

void WizardPage::SetButtonVisible(WizardButton button, bool visible) {
    visible_[Index(button)] = visible;
    // Only the active page's flags drive the shared buttons, so a change on another page is just
    // stored until that page is shown.
    if (wizard_ && wizard_->ActivePage() == this)
        wizard_->UpdateButtons();
}

bool WizardPage::ButtonVisible(WizardButton button) const {
    return visible_[Index(button)];
}

void WizardPage::SetButtonEnabled(WizardButton button, bool enabled) {
    buttonEnabled_[Index(button)] = enabled;
    if (wizard_ && wizard_->ActivePage() == this)
        wizard_->UpdateButtons();
}

bool WizardPage::ButtonEnabled(WizardButton button) const {
    return buttonEnabled_[Index(button)];
}

void WizardPage::Paint(HDC dc) {
    RECT client{};
    GetClientRect(Handle(), &client);
    RECT header{0, 0, client.right, Scale(Wizard::kHeaderHeight)};
    FillColor(dc, header, GetSysColor(COLOR_WINDOW));
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    RECT title{Scale(16), Scale(12), client.right - Scale(8), Scale(32)};
    // The title belongs to the wizard and is the same on every page; a page not yet added draws an
    // empty one.
    DrawTextIn(dc, wizard_ ? wizard_->Title() : std::string(), title, TitleFont(), text,
               DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    RECT subtitle{Scale(32), Scale(36), client.right - Scale(8), Scale(62)};
    DrawTextIn(dc, subtitle_, subtitle, DefaultFont(), text, DT_LEFT | DT_WORDBREAK);
    RECT line{0, 0, client.right, header.bottom};
    // An etched line along the header's bottom edge separates the header from the page body.
    DrawEdge(dc, &line, EDGE_ETCHED, BF_BOTTOM);
}

LRESULT WizardPage::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        Paint(dc);
        EndPaint(Handle(), &ps);
        return 0;
    }
    return Container::HandleMessage(msg, wp, lp);
}

// ---- Wizard

void Wizard::Create(const Place& place, const std::string& title) {
    title_ = title;
    width_ = place.w;
    height_ = place.h;
    // The page area is the frame minus the route map on the left and the button bar below, e.g. a
    // 600×400 place leaves pages of 431×358.
    pageWidth_ = width_ - kRouteMapWidth;
    pageHeight_ = height_ - kButtonBarHeight;
    CreateContainer(place.parent->Handle(), place.x, place.y, place.w, place.h,
                    WS_VISIBLE | WS_CLIPCHILDREN);
    for (int i = 0; i < kWizardButtonCount; ++i) {
        // Buttons start hidden at the origin; UpdateButtons gives them their places and visibility
        // once a page is active.
        buttons_[i].Create(At(0, 0, kButtonWidth, kButtonHeight), kButtonCaptions[i]);
        buttons_[i].SetVisible(false);
    }
    // b and action are captured by value, so each button keeps its own copies after Create
    // returns.
    auto onPress = [this](WizardButton b, std::function<void()> action) {
        // Only a button that the user can see and press acts, whoever sends the click.
        buttons_[Index(b)].OnClick = [this, b, action] {
            ui::Button& button = buttons_[Index(b)];
            if (button.Enabled() && button.Visible())
                action();
        };
    };
    // Neighbour from null starts just outside the list, so Start and Last reach the first and last
    // enabled page.
    onPress(WizardButton::Start, [this] {
        if (WizardPage* first = Neighbour(nullptr, +1))
            SetActivePage(*first);
    });
    onPress(WizardButton::Last, [this] {
        if (WizardPage* last = Neighbour(nullptr, -1))
            SetActivePage(*last);
    });
    onPress(WizardButton::Back, [this] { Back(); });
    onPress(WizardButton::Next, [this] { Next(); });
    onPress(WizardButton::Finish, [this] { Finish(); });
    onPress(WizardButton::Cancel, [this] { Cancel(); });
    onPress(WizardButton::Help, [this] {
        if (OnHelpButtonClick)
            OnHelpButtonClick();
    });
}

void Wizard::AddPage(WizardPage& page, const std::string& caption, const std::string& subtitle) {
    page.wizard_ = this;
    page.caption_ = caption;
    page.subtitle_ = subtitle;
    // Back, Next and Cancel start visible and enabled, and Finish starts enabled but hidden.
    // Start, Last and Help stay hidden and disabled from the zeroed arrays.
    for (WizardButton b : {WizardButton::Back, WizardButton::Next, WizardButton::Cancel}) {
        page.visible_[Index(b)] = true;
        page.buttonEnabled_[Index(b)] = true;
    }
    page.buttonEnabled_[Index(WizardButton::Finish)] = true;
    // Created without WS_VISIBLE to the right of the route map; SetActivePage shows it.
    page.CreateContainer(Handle(), kRouteMapWidth, 0, pageWidth_, pageHeight_, WS_CLIPCHILDREN);
    // The caption names the page window, so that tools reading the window tree find it.
    SetWindowTextW(page.Handle(), Widen(caption).c_str());
    // The order of AddPage calls is both the navigation order and the route map order.
    pages_.push_back(&page);
    InvalidateRect(Handle(), nullptr, FALSE);
}

bool Wizard::SetActivePage(WizardPage& page) {
    // A refused page changes nothing and runs no hook.
    if (!page.Enabled() || page.wizard_ != this)
        return false;
    if (OnPageShowing)
        OnPageShowing();
    WizardPage* old = active_;
    active_ = &page;
    // Reactivating the current page skips the show and hide, but still refreshes the buttons,
    // repaints and fires both hooks.
    if (old != &page) {
        ShowWindow(page.Handle(), SW_SHOW);
        if (old)
            ShowWindow(old->Handle(), SW_HIDE);
    }
    UpdateButtons();
    InvalidateRect(Handle(), nullptr, FALSE);
    // If this handler activates another page, active_ no longer equals page below, so focus is
    // left to that inner call.
    if (OnActivePageChanged)
        OnActivePageChanged();
    // Only while the user works in this window: focus never pulls it to the front.
    if (active_ == &page && GetActiveWindow() == GetAncestor(Handle(), GA_ROOT))
        FocusActivePage();
    return true;
}

bool Wizard::PressDefault() {
    // Next wins over Finish when both are shown. Visibility comes from the page's flags;
    // enablement comes from the button, which UpdateButtons has already greyed when there is no
    // neighbour.
    for (WizardButton b : {WizardButton::Next, WizardButton::Finish}) {
        ui::Button& button = buttons_[Index(b)];
        if (active_ && active_->ButtonVisible(b) && button.Enabled()) {
            button.Click();
            return true;
        }
    }
    return false;
}

void Wizard::FocusActivePage() {
    if (!active_)
        return;
    if (HWND first = FirstTabStop(active_->Handle())) {
        SetFocus(first);
        return;
    }
    // Same order as PressDefault: Next first, then Finish.
    for (WizardButton b : {WizardButton::Next, WizardButton::Finish}) {
        ui::Button& button = buttons_[Index(b)];
        if (button.Visible() && button.Enabled()) {
            button.Focus();
            return;
        }
    }
}

WizardPage* Wizard::Neighbour(const WizardPage* from, int direction) const {
    int n = static_cast<int>(pages_.size());
    // Takes from's index, or starts just outside the list when from is null, then steps in the
    // given direction until it reaches an enabled page. E.g. with pages A, B (disabled) and C,
    // from A going +1: i moves 0, 1 (skipped), 2 and returns C. A from that is not listed leaves i
    // at -1.
    int i = -1;
    for (int k = 0; k < n; ++k)
        if (pages_[k] == from)
            i = k;
    if (!from)
        i = direction > 0 ? -1 : n;
    for (i += direction; i >= 0 && i < n; i += direction)
        if (pages_[i]->Enabled())
            return pages_[i];
    return nullptr;
}

void Wizard::Next() {
    if (!active_)
        return;
    // stop starts false, so a handler that leaves it alone lets the step go ahead.
    bool stop = false;
    if (active_->OnNextButtonClick)
        active_->OnNextButtonClick(stop);
    // The handler may have activated another page: the step goes on from there.
    if (stop || !active_)
        return;
    // With no enabled page ahead nothing changes; UpdateButtons greys Next in that case.
    if (WizardPage* next = Neighbour(active_, +1))
        SetActivePage(*next);
}

void Wizard::Back() {
    if (!active_)
        return;
    if (WizardPage* previous = Neighbour(active_, -1))
        SetActivePage(*previous);
}

void Wizard::Finish() {
    if (active_ && active_->OnFinishButtonClick)
        active_->OnFinishButtonClick();
}

void Wizard::Cancel() {
    if (OnCancelButtonClick)
        OnCancelButtonClick();
}

void Wizard::UpdateButtons() {
    if (!active_)
        return;
    // Visible buttons line up from the right edge, Back and Next side by side; the start and
    // end page buttons go to the left, after the route map. Only what changes is touched, so
    // that the bar does not flicker on every page change.
    auto place = [this](WizardButton b, int x, int y, int w) {
        HWND hwnd = buttons_[Index(b)].Handle();
        RECT r{};
        // The screen rectangle is mapped to wizard client coordinates and compared with the scaled
        // target on left, top and width only, since the height is always kButtonHeight.
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
        if (r.left != Scale(x) || r.top != Scale(y) || r.right - r.left != Scale(w))
            buttons_[Index(b)].SetBounds(x, y, w, kButtonHeight);
    };
    // right walks leftward from the frame's right edge. For example, with Back, Next and Cancel on
    // a 600-wide frame: right starts at 592, Cancel goes at 517, Next at 434 after a gap, and Back
    // flush against Next at 359.
    int right = width_ - kButtonGap;
    // Centred in the bar: (42 - 25) / 2 = 8 design pixels below the page area.
    int top = pageHeight_ + (kButtonBarHeight - kButtonHeight) / 2;
    bool first = true, nextShown = false;
    for (WizardButton b : {WizardButton::Help, WizardButton::Cancel, WizardButton::Finish,
                           WizardButton::Next, WizardButton::Back}) {
        if (!active_->ButtonVisible(b))
            continue;
        if (!first && !(b == WizardButton::Back && nextShown))
            right -= kButtonGap;
        right -= kButtonWidth;
        place(b, right, top, kButtonWidth);
        // nextShown follows only visible buttons, because hidden ones skip this line, so Back
        // loses its gap only when Next sits right beside it.
        nextShown = b == WizardButton::Next;
        first = false;
    }
    int left = kRouteMapWidth + kButtonGap;
    for (WizardButton b : {WizardButton::Start, WizardButton::Last}) {
        if (active_->ButtonVisible(b)) {
            // Start and Last are 20 design pixels wider than the other buttons and run left to
            // right from the route map's edge.
            place(b, left, top, kButtonWidth + 20);
            left += kButtonWidth + 20 + kButtonGap;
        }
    }
    for (int i = 0; i < kWizardButtonCount; ++i) {
        auto b = static_cast<WizardButton>(i);
        bool enabled = active_->ButtonEnabled(b);
        // Back and Next are greyed when Neighbour finds no enabled page that way, whatever the
        // page's own flags say.
        if (b == WizardButton::Back)
            enabled = enabled && Neighbour(active_, -1);
        if (b == WizardButton::Next)
            enabled = enabled && Neighbour(active_, +1);
        ui::Button& button = buttons_[i];
        if (button.Enabled() != enabled)
            button.SetEnabled(enabled);
        if (button.Visible() != active_->ButtonVisible(b))
            button.SetVisible(active_->ButtonVisible(b));
    }
}

void Wizard::PaintRouteMap(HDC dc) {
    RECT map{0, 0, Scale(kRouteMapWidth), Scale(pageHeight_)};
    FillColor(dc, map, kRouteMapBack);
    int top = Scale(8);
    for (WizardPage* page : pages_) {
        RECT node{0, top, map.right, top + Scale(kRouteNodeHeight)};
        // The active page gets a highlighted band, an edge marker and a bold caption; disabled
        // pages get the dimmer text colour.
        bool current = page == active_;
        if (current) {
            FillColor(dc, node, kRouteMapCurrent);
            // A marker at the node's left edge points at the page being shown.
            RECT mark{0, node.top, Scale(5), node.bottom};
            FillColor(dc, mark, kRouteMapText);
        }
        RECT text{Scale(16), node.top, node.right - Scale(6), node.bottom};
        // DT_END_ELLIPSIS shortens a long caption with an ellipsis instead of wrapping it.
        DrawTextIn(dc, page->Caption(), text, current ? BoldFont() : DefaultFont(),
                   page->Enabled() ? kRouteMapText : kRouteMapDisabledText,
                   DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        top = node.bottom;
    }
    // The button bar below pages and route map.
    RECT bar{0, Scale(pageHeight_), Scale(width_), Scale(height_)};
    // The wizard paints the bar itself; WS_CLIPCHILDREN keeps this fill off the buttons drawn over
    // it.
    FillColor(dc, bar, GetSysColor(COLOR_BTNFACE));
    RECT line{0, bar.top, bar.right, bar.bottom};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
}

LRESULT Wizard::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        PaintRouteMap(dc);
        EndPaint(Handle(), &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // everything not covered by a child is painted in WM_PAINT
    }
    return Container::HandleMessage(msg, wp, lp);
}

} // namespace kelvra::ui
