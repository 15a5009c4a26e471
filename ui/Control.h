#pragma once
// Non-owning wrappers over child windows: the parent window destroys them, the wrapper only
// routes their notifications and offers one-line setters in the shape the forms need.
#include <functional>
#include <string>
#include <vector>
#include <windows.h>
#include <shellapi.h>

namespace kelvra::ui {

class Container;

struct Anchors {
    bool left = true, top = true, right = false, bottom = false;
};
inline constexpr Anchors kAnchorStretchX{true, true, true, false};
inline constexpr Anchors kAnchorTopRight{false, true, true, false};

// Where a control goes: its window parent and its rectangle there, in 96-DPI design pixels.
struct Place {
    Container* parent;
    int x, y, w, h;
};

// Design pixels to device pixels for the screen's DPI, or for the smaller one that the main
// window took to fit the screen.
int Scale(int designPixels);
// Pixels per inch of the screen.
int ScreenDpi();
// Pixels per inch that Scale uses from now on; set before the window's controls are made.
void SetUiDpi(int dpi);

class Control {
  public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    HWND Handle() const { return hwnd_; }

    // Virtual: a composite control greys and hints its parts too, also when reached through
    // a Control reference.
    virtual void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetVisible(bool visible);
    bool Visible() const;
    void SetText(const std::string& text);
    std::string Text() const;
    virtual void SetHint(const std::string& hint);
    // Puts the keyboard focus into the control (into the field of a composite control).
    virtual void Focus();
    const std::string& Hint() const { return hint_; }
    void SetAnchors(Anchors anchors) { anchors_ = anchors; }
    // Moves the control; x, y, w, h in design pixels relative to its parent.
    void SetBounds(int x, int y, int w, int h);
    // What the tooltip shows over the control for now, in place of the hint's short part
    // (a list's entry under the mouse, a long hint whole).
    void SetTooltipText(const std::string& text);

    // Files dropped on the control from the desktop or a file manager go to the handler,
    // by their full paths in the order given.
    void AcceptFiles(std::function<void(const std::vector<std::string>&)> onDrop);

    // Routed from the parent's WM_COMMAND / WM_NOTIFY.
    virtual void OnCommand(WORD /*code*/) {}
    virtual LRESULT OnNotify(NMHDR* /*header*/) { return 0; }

    // The control registered for a window (or for its nearest registered ancestor).
    static Control* FromHandle(HWND hwnd);

  protected:
    // Creates the window as a child of place.parent with the parent's font, and registers it.
    HWND CreateChild(const Place& place, const wchar_t* windowClass, const std::string& text,
                     DWORD style, DWORD exStyle = 0);
    // Registers a window that something else created (for composite controls).
    void Attach(HWND hwnd, Container* parent);

  private:
    friend class Container;
    void Relayout(int dx, int dy);
    static LRESULT CALLBACK DropProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                     DWORD_PTR self);

    std::function<void(const std::vector<std::string>&)> onDrop_;

    HWND hwnd_ = nullptr;
    Container* parent_ = nullptr;
    std::string hint_;
    Anchors anchors_;
    RECT design_{}; // device pixels at the parent's design size
};

// A window that hosts controls: forms, wizard pages. Routes WM_COMMAND and WM_NOTIFY to the
// control that raised them and keeps anchored controls in place when it is resized.
class Container {
  public:
    Container() = default;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    virtual ~Container();

    HWND Handle() const { return hwnd_; }
    HFONT Font() const;
    Place At(int x, int y, int w, int h) { return Place{this, x, y, w, h}; }
    // The tooltip window that shows the short part of the hints of this container's controls.
    HWND Tooltip();

  protected:
    // Creates a child container window (a page); top-level forms use Form::Create.
    void CreateContainer(HWND parent, int x, int y, int w, int h, DWORD style = 0);
    void AttachWindow(HWND hwnd);
    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultHandling(UINT msg, WPARAM wp, LPARAM lp);
    static const wchar_t* WindowClass();

  private:
    friend class Control;
    friend class Application;
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    void AddControl(Control* control);
    void RemoveControl(Control* control);

    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    SIZE designClient_{};
    std::vector<Control*> controls_;
};

// The first control that Tab reaches in a container (entering nested containers), or none.
HWND FirstTabStop(HWND container);
// Tab order (the z-order) of siblings: each window right after the one before it.
void SetTabOrder(const std::vector<HWND>& windows);
// Moves the focus off a window that is going to be disabled or hidden.
void ReleaseFocus(HWND hwnd);
// The full paths of the files of a drop, in its order. Does not free the drop.
std::vector<std::string> DroppedFiles(HDROP drop);

// The UI font of the programs (MS Sans Serif 8 pt), shared by every window.
HFONT DefaultFont();

// Registers a window class of this module once per name (call it from a function-local
// static) and returns the name. The class icon is the program's first icon resource.
const wchar_t* RegisterWindowClass(const wchar_t* name, WNDPROC proc, LPCWSTR cursor = IDC_ARROW,
                                   HBRUSH background = nullptr);

} // namespace kelvra::ui
