/*
 * Ties child-window wrappers to their host windows. A registry maps each control's window handle
 * to its Control. Container windows use it to route WM_COMMAND and WM_NOTIFY to the wrapper that
 * raised them. CreateChild or Attach records a control's design rectangle in parent coordinates
 * and adds it to the parent's list. On WM_SIZE the container then shifts or stretches each
 * anchored control by the growth past its design client size. The Container pointer travels
 * through the create parameters into GWLP_USERDATA, and destroying either side unlinks it from the
 * other. Scaling, tooltips, file drops and tab-order focus moves are served here too.
 */
#include "Control.h"

#include "Gdi.h"
#include "Application.h"
#include "common/Unicode.h"

#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>
#include <unordered_map>

namespace kelvra::ui {

namespace {
// Only the UI thread creates, destroys and looks up controls.
std::unordered_map<HWND, Control*>& Registry() {
    // As a function-local static, the map exists before the first control registers.
    static std::unordered_map<HWND, Control*> map;
    return map;
}

// Zero means unset, and Scale then uses the screen's DPI.
int uiDpi = 0;

SIZE ClientSize(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}
} // namespace

int ScreenDpi() {
    // The DPI is read once; a device that reports none is taken as 96.
    static int dpi = [] {
        WindowDc screen(nullptr);
        int d = GetDeviceCaps(screen.get(), LOGPIXELSY);
        return d > 0 ? d : 96;
    }();
    return dpi;
}

void SetUiDpi(int dpi) { uiDpi = dpi; }

int Scale(int designPixels) {
    // At 144 DPI, 100 design pixels become MulDiv(100, 144, 96) = 150.
    return MulDiv(designPixels, uiDpi > 0 ? uiDpi : ScreenDpi(), 96);
}

HFONT DefaultFont() {
    // The font is created on the first call, so the DPI in force then fixes its size for every
    // later window; at 96 DPI, 8 pt gives MulDiv(8, 96, 72) = 11, a height of -11.
    static HFONT font = CreateFontW(-MulDiv(8, Scale(96), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                    FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    return font;
}

void ReleaseFocus(HWND hwnd) {
    // A disabled or hidden window that keeps the focus leaves the keyboard nowhere (the
    // system drops the focus); the top-level window takes it, so that Enter and Escape work.
    HWND focus = GetFocus();
    // The focus moves only when it is on the window or inside it.
    if (focus && (focus == hwnd || IsChild(hwnd, focus)))
        SetFocus(GetAncestor(hwnd, GA_ROOT));
}

HWND FirstTabStop(HWND container) {
    // Children are walked in z-order, which is the tab order; hidden or disabled ones are skipped
    // together with everything inside them.
    for (HWND child = GetWindow(container, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            continue;
        // A WS_EX_CONTROLPARENT child is a nested container, and its own tab stops are searched
        // instead of it. When it has none, the walk goes on to the next sibling.
        if (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
            if (HWND inner = FirstTabStop(child))
                return inner;
        } else if (style & WS_TABSTOP) {
            return child;
        }
    }
    return nullptr;
}

void SetTabOrder(const std::vector<HWND>& windows) {
    // Each window is placed right after the one before it, and windows[0] keeps its place; for {a,
    // b, c}, b goes after a, then c after b.
    for (size_t i = 1; i < windows.size(); ++i)
        SetWindowPos(windows[i], windows[i - 1], 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Moves the focus one tab stop forward or back within the top-level window of from.
static void MoveFocus(HWND from, bool previous) {
    HWND root = GetAncestor(from, GA_ROOT);
    HWND focus = GetFocus();
    HWND next = nullptr;
    // When the focus is outside the root, on the root itself or nowhere, there is no item to start
    // from.
    if (focus && focus != root && IsChild(root, focus))
        next = GetNextDlgTabItem(root, focus, previous);
    // Forward falls back to the first tab stop. Backward lets GetNextDlgTabItem start from no
    // item.
    if (!next)
        next = previous ? GetNextDlgTabItem(root, nullptr, TRUE) : FirstTabStop(root);
    if (next)
        SetFocus(next);
}

// ---- Control

Control::~Control() {
    // Only a created or attached control sits in the registry and a parent list; parent_ is null
    // when the Container was destroyed first.
    if (hwnd_) {
        Registry().erase(hwnd_);
        if (parent_)
            parent_->RemoveControl(this);
    }
}

HWND Control::CreateChild(const Place& place, const wchar_t* windowClass, const std::string& text,
                          DWORD style, DWORD exStyle) {
    // Every control but the second and later buttons of a radio group starts a group of its
    // own, so that the arrow keys move only within a radio group and never out of it.
    const bool radioItem = lstrcmpiW(windowClass, L"BUTTON") == 0 &&
                           (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && !(style & WS_GROUP);
    if (!radioItem)
        style |= WS_GROUP;
    // Position and size are scaled from design pixels, and the parent's window must already exist.
    HWND hwnd =
        CreateWindowExW(exStyle, windowClass, Widen(text).c_str(), WS_CHILD | style, Scale(place.x),
                        Scale(place.y), Scale(place.w), Scale(place.h), place.parent->Handle(),
                        nullptr, Application::Instance().ModuleHandle(), nullptr);
    // The parent's font is set with no redraw.
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(place.parent->Font()), FALSE);
    Attach(hwnd, place.parent);
    return hwnd;
}

void Control::Attach(HWND hwnd, Container* parent) {
    hwnd_ = hwnd;
    parent_ = parent;
    Registry()[hwnd] = this;
    // Mapping both corners (two points) turns the screen rectangle into the parent's client
    // coordinates at its current size.
    GetWindowRect(hwnd, &design_);
    MapWindowPoints(nullptr, parent->Handle(), reinterpret_cast<POINT*>(&design_), 2);
    parent->AddControl(this);
}

Control* Control::FromHandle(HWND hwnd) {
    auto& map = Registry();
    // The search climbs through parents, so an inner window of a composite control finds the
    // wrapper registered for the whole.
    for (; hwnd; hwnd = GetParent(hwnd)) {
        auto it = map.find(hwnd);
        if (it != map.end())
            return it->second;
    }
    return nullptr;
}

void Control::SetEnabled(bool enabled) {
    if (!enabled)
        ReleaseFocus(hwnd_);
    EnableWindow(hwnd_, enabled);
}
bool Control::Enabled() const {
    return IsWindowEnabled(hwnd_) != FALSE;
}
void Control::SetVisible(bool visible) {
    if (!visible)
        ReleaseFocus(hwnd_);
    // SW_SHOWNA shows the control without activating it.
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}
bool Control::Visible() const {
    return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::Focus() {
    SetFocus(hwnd_);
}

void Control::SetText(const std::string& text) {
    SetWindowTextW(hwnd_, Widen(text).c_str());
}

std::string Control::Text() const {
    int n = GetWindowTextLengthW(hwnd_);
    // There is one character more for the null, and resize drops it again.
    std::wstring buf(n + 1, L'\0');
    GetWindowTextW(hwnd_, buf.data(), n + 1);
    buf.resize(n);
    return Narrow(buf);
}

void Control::SetHint(const std::string& hint) {
    // The whole hint is stored, but the tooltip gets only ShortHint(hint).
    hint_ = hint;
    HWND tip = parent_->Tooltip();
    std::wstring text = Widen(ShortHint(hint));
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes uId the control's window, and TTF_SUBCLASS lets the tooltip see the mouse
    // moving over it.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = parent_->Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    ti.lpszText = text.data();
    // Deleting first means any earlier tool for this window is replaced rather than duplicated; an
    // empty short hint leaves no tool at all.
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (!text.empty())
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Control::SetTooltipText(const std::string& text) {
    HWND tip = parent_->Tooltip();
    std::wstring wide = Widen(text);
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = parent_->Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    ti.lpszText = nullptr; // the query copies the text into a buffer given here
    // A zero result means no tool exists for this window yet, so one is added unless the text is
    // empty; otherwise only its text is replaced.
    if (SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)) == 0) {
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.lpszText = wide.data();
        if (!wide.empty())
            SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        return;
    }
    ti.lpszText = wide.data();
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::vector<std::string> DroppedFiles(HDROP drop) {
    std::vector<std::string> files;
    // The index 0xFFFFFFFF asks for the number of files.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length comes without the null; the buffer gets one more, and resize keeps the
        // characters copied.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), length + 1));
        if (!name.empty())
            files.push_back(Narrow(name));
    }
    return files;
}

void Control::AcceptFiles(std::function<void(const std::vector<std::string>&)> onDrop) {
    onDrop_ = std::move(onDrop);
    // The subclass data carries this wrapper, which DropProc reads back as self.
    SetWindowSubclass(hwnd_, &Control::DropProc, 0, reinterpret_cast<DWORD_PTR>(this));
    // What DragAcceptFiles does, without loading the shell before the first window shows.
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE,
                      GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
}

LRESULT CALLBACK Control::DropProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                   DWORD_PTR self) {
    if (msg == WM_DROPFILES) {
        auto drop = reinterpret_cast<HDROP>(wp);
        const std::vector<std::string> files = DroppedFiles(drop);
        // The drop is freed once its names are copied. The handler runs only when at least one
        // name was read.
        DragFinish(drop);
        auto* control = reinterpret_cast<Control*>(self);
        if (control->onDrop_ && !files.empty())
            control->onDrop_(files);
        return 0;
    }
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, &Control::DropProc, 0);
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void Control::SetBounds(int x, int y, int w, int h) {
    MoveWindow(hwnd_, Scale(x), Scale(y), Scale(w), Scale(h), TRUE);
    // The rectangle is read back and then shifted to where it would sit at the parent's design
    // size, so later Relayout calls, which add the growth, put it where asked. For a control
    // anchored only right, with the parent 100 pixels wider than its design, design_ moves left by
    // 100; a later WM_SIZE with dx = 100 moves it back.
    GetWindowRect(hwnd_, &design_);
    MapWindowPoints(nullptr, parent_->Handle(), reinterpret_cast<POINT*>(&design_), 2);
    SIZE now = ClientSize(parent_->Handle());
    // Keep the new rectangle relative to the parent's design size.
    int dx = now.cx - parent_->designClient_.cx, dy = now.cy - parent_->designClient_.cy;
    if (anchors_.right) {
        if (anchors_.left)
            design_.right -= dx;
        else
            OffsetRect(&design_, -dx, 0);
    }
    if (anchors_.bottom) {
        if (anchors_.top)
            design_.bottom -= dy;
        else
            OffsetRect(&design_, 0, -dy);
    }
}

void Control::Relayout(int dx, int dy) {
    // A control anchored only left and top never moves.
    if (!anchors_.right && !anchors_.bottom)
        return;
    RECT r = design_;
    // Right with left stretches the control and right alone moves it; for dx = 50, a stretched
    // control's right edge grows by 50.
    if (anchors_.right) {
        if (anchors_.left)
            r.right += dx;
        else
            OffsetRect(&r, dx, 0);
    }
    if (anchors_.bottom) {
        if (anchors_.top)
            r.bottom += dy;
        else
            OffsetRect(&r, 0, dy);
    }
    MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// ---- Container

Container::~Container() {
    // The controls are orphaned so that their destructors do not call RemoveControl on this
    // object.
    for (Control* c : controls_)
        c->parent_ = nullptr;
    if (hwnd_) {
        // Clearing the user data first sends the window's destruction messages to DefWindowProcW
        // instead of this object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        if (IsWindow(hwnd_))
            DestroyWindow(hwnd_);
    }
}

const wchar_t* RegisterWindowClass(const wchar_t* name, WNDPROC proc, LPCWSTR cursor,
                                   HBRUSH background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = Application::Instance().ModuleHandle();
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.hbrBackground = background;
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
    return name;
}

const wchar_t* Container::WindowClass() {
    static const wchar_t* name =
        RegisterWindowClass(L"KelvraWindow", &Container::WindowProc, IDC_ARROW,
                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return name;
}

HFONT Container::Font() const {
    return DefaultFont();
}

void Container::CreateContainer(HWND parent, int x, int y, int w, int h, DWORD style) {
    // Passing this as the create parameter lets WindowProc link the window to the object on
    // WM_NCCREATE.
    CreateWindowExW(WS_EX_CONTROLPARENT, WindowClass(), L"", WS_CHILD | WS_CLIPSIBLINGS | style,
                    Scale(x), Scale(y), Scale(w), Scale(h), parent, nullptr,
                    Application::Instance().ModuleHandle(), this);
}

void Container::AttachWindow(HWND hwnd) {
    hwnd_ = hwnd;
    // designClient_ is the size that every later WM_SIZE measures growth against.
    designClient_ = ClientSize(hwnd);
}

HWND Container::Tooltip() {
    // The tooltip is made on the first request and owned by this window. Its hide delay and
    // whether it is active are read from Application only then.
    if (!tooltip_) {
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                   Application::Instance().ModuleHandle(), nullptr);
        SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP,
                     Application::Instance().HintHidePause());
        SendMessageW(tooltip_, TTM_ACTIVATE, Application::Instance().ShowHint(), 0);
    }
    return tooltip_;
}

void Container::AddControl(Control* control) {
    controls_.push_back(control);
}

void Container::RemoveControl(Control* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

LRESULT Container::DefaultHandling(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT Container::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        // A nonzero lp marks a control notification. A command from a window with no wrapper is
        // dropped, while menu and accelerator commands (lp 0) get the default handling.
        if (lp) {
            auto& map = Registry();
            auto it = map.find(reinterpret_cast<HWND>(lp));
            if (it != map.end())
                it->second->OnCommand(HIWORD(wp));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        auto& map = Registry();
        // The wrapper's OnNotify result becomes the message's result.
        auto it = map.find(header->hwndFrom);
        if (it != map.end())
            return it->second->OnNotify(header);
        break;
    }
    case WM_NEXTDLGCTL:
        // The dialog keyboard interface asks the window it runs for (the form), and a
        // multi-line edit asks its parent (a page), to move the focus on.
        if (LOWORD(lp))
            SetFocus(reinterpret_cast<HWND>(wp));
        else
            MoveFocus(hwnd_, wp != 0);
        return 0;
    case WM_CLOSE:
        // A multi-line edit passes Escape on as a close of its parent: that is the form's
        // Escape, never the end of a page.
        if (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD) {
            // The IDCANCEL command is posted, not sent, to the top-level window; a top-level
            // window's own WM_CLOSE gets the default handling.
            PostMessageW(GetAncestor(hwnd_, GA_ROOT), WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        break;
    case WM_SIZE: {
        // For a design client of 400 by 300 resized to 500 by 300, dx is 100 and dy is 0.
        int dx = LOWORD(lp) - designClient_.cx, dy = HIWORD(lp) - designClient_.cy;
        // Before a design size is recorded, a resize is left to the default handling.
        if (designClient_.cx == 0 && designClient_.cy == 0)
            break;
        for (Control* c : controls_)
            c->Relayout(dx, dy);
        return 0;
    }
    }
    return DefaultHandling(msg, wp, lp);
}

LRESULT CALLBACK Container::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE is the first message that carries the create parameters. Messages before it find
    // no user data and go to DefWindowProcW.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* self = static_cast<Container*>(cs->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self)
            self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Container*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    // The client size is recorded on WM_CREATE, once the window has one.
    if (msg == WM_CREATE)
        self->AttachWindow(hwnd);
    // On the last message the object still handles it, then the link is cleared both ways, so the
    // Container's destructor does not destroy the window again.
    if (msg == WM_NCDESTROY) {
        LRESULT r = self->HandleMessage(msg, wp, lp);
        self->hwnd_ = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return r;
    }
    return self->HandleMessage(msg, wp, lp);
}

} // namespace kelvra::ui
