#pragma once
// Drives the real programs from outside, as a user would, under Wine + Xvfb (or on Windows).
//
//   using namespace kelvra::e2e;
//   Program app = Program::Start(DosPath(KELVRA_BUILD_DIR "/patch/KelvraPatch.exe"), "",
//                                {{"TEMP", temp}, {"TMP", temp}});
//   Window main = app.WaitForWindow("Kelvra Patch", Match::Prefix);
//   ASSERT_TRUE(main);
//   ASSERT_TRUE(ChooseFile(app, main.Find("Button", "...", 0), "C:\\images\\vrel-5.0.6.iso"));
//   EXPECT_EQ(main.Find("Edit", 2).Text(), "C:\\images\\vrel-5.0.7.iso");
//   main.Find("Button", "Patch").Click();            // also "&Next >", check boxes, radios
//   MessageBoxView box = app.WaitForMessageBox(600000);
//   EXPECT_EQ(box.caption, "Kelvra creator");
//   EXPECT_EQ(box.icon, MessageIcon::Information);
//   box.Press("OK");
//   SaveScreenshot(main, "page.png");
//   main.Find("Button", "Close").Click();
//   EXPECT_TRUE(app.WaitForExit(30000));
//
// Everything waits by polling with a generous limit and returns an empty result (an empty
// Window converts to false) when the limit passes, so tests can ASSERT on it. Clicks are
// posted, not sent: a click that opens a modal dialog does not block the test.
#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::e2e {

inline constexpr DWORD kDefaultLimitMs = 30000;

// Polls done() every stepMs until it holds (true) or limitMs pass (false).
bool WaitFor(const std::function<bool()>& done, DWORD limitMs = kDefaultLimitMs, DWORD stepMs = 50);

// Path mapping under Wine: a Unix path as the programs see it (Z:\...) and back.
std::string DosPath(const std::string& unixPath);
std::string UnixPath(const std::string& windowsPath);

// Runs a Unix program (bsdiff, convert, ln) and returns its exit status; nothing when it could
// not be started or did not end within the limit. Arguments are passed unchanged.
std::optional<int> RunUnix(const std::string& program, const std::vector<std::string>& arguments,
                           DWORD limitMs = 120000);

// File helpers for fixtures (Windows paths, UTF-8).
bool WriteBytes(const std::string& path, const std::string& bytes);
std::optional<std::string> ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

// A fresh folder under the Windows temporary folder (on C: unless TEMP says otherwise),
// removed with everything in it at the end of the scope. Paths end in a backslash.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name = "kelvra-e2e");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    // Creates a subfolder (and its parents); returns its path with a trailing backslash.
    std::string Sub(const std::string& relative) const;

  private:
    std::string path_;
};

// Ids of the running Windows processes with that executable name (letter case ignored), for
// checking that tools were ended.
std::vector<DWORD> ProcessesNamed(const std::string& exeName);

enum class Match { Exact, Prefix };

// A window of any process. Non-owning; may go away at any time (then it reads empty).
class Window {
  public:
    Window() = default;
    explicit Window(HWND hwnd) : hwnd_(hwnd) {}
    explicit operator bool() const { return hwnd_ && IsWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }

    std::string Text() const; // caption or field contents
    std::string ClassName() const;
    int Id() const;
    bool Enabled() const;
    bool Visible() const;
    RECT ScreenRect() const;

    // Descendants in creation order, optionally only those of one class ("Button", "Edit",
    // "ComboBox", "msctls_statusbar32", "#32770", ...).
    std::vector<Window> Children(const std::string& className = {}) const;
    // The first descendant of that class with that text; a text with an ampersand ("&Next >")
    // must match as written, one without ("Create ISO") matches the caption as it reads, its
    // mnemonic mark left out. The index-th of that class with that text; the index-th of that
    // class.
    Window Find(const std::string& className, const std::string& text, size_t index = 0,
                Match match = Match::Exact) const;
    Window Find(const std::string& className, size_t index) const;
    // A control by its id: a direct child first, else the first descendant.
    Window FindById(int id) const;

    // Presses a button, check box or radio button (BM_CLICK, posted). False when the window
    // is gone or disabled: a user cannot press a disabled button either.
    bool Click() const;
    // Asks a top-level window to close, as its title bar's close button does.
    bool Close() const;
    // Check box and radio button state.
    bool Checked() const;
    // Replaces the text of an edit control (WM_SETTEXT; the control notifies its parent).
    bool SetText(const std::string& text) const;
    // Combo boxes: the items, the selected item's text, and selecting an item as a user does
    // (the owner gets CBN_SELCHANGE). False when the item is not there.
    std::vector<std::string> Items() const;
    std::string SelectedItem() const;
    bool Select(const std::string& item) const;
    // Status bar: the text of a part (0 for a simple status bar).
    std::string StatusText(int part = 0) const;

    bool operator==(const Window& other) const { return hwnd_ == other.hwnd_; }

  private:
    HWND hwnd_ = nullptr;
};

enum class MessageIcon { None, Information, Warning, Error, Question, Unknown };
const char* ToString(MessageIcon icon);

// A message box as the user sees it.
struct MessageBoxView {
    Window window;
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    std::vector<std::string> buttons; // captions, ampersands removed
    explicit operator bool() const { return static_cast<bool>(window); }
    // Presses the button with that caption ("OK", "Yes", "&No"; ampersands are ignored).
    bool Press(const std::string& button) const;
};
MessageBoxView ReadMessageBox(Window box);

// A program started by a test. Whatever still runs when the object goes away is terminated
// (only this process, by its handle), so a failing test leaves nothing behind.
class Program {
  public:
    // Starts exe with the arguments (appended after the quoted path), in workingDir (default:
    // the exe's folder), with the test's environment plus the given overrides.
    static Program Start(const std::string& exe, const std::string& arguments = {},
                         const std::map<std::string, std::string>& environment = {},
                         const std::string& workingDir = {});
    Program() = default;
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    explicit operator bool() const { return process_ != nullptr; }
    DWORD Pid() const { return pid_; }
    bool Running() const;
    bool WaitForExit(DWORD limitMs = kDefaultLimitMs) const;
    std::optional<DWORD> ExitCode() const;
    void Terminate();

    // Visible top-level windows of the process.
    std::vector<Window> TopWindows() const;
    // A visible top-level window with that caption (and class, when given).
    Window WaitForWindow(const std::string& caption, Match match = Match::Exact,
                         const std::string& className = {}, DWORD limitMs = kDefaultLimitMs) const;
    // A visible dialog (#32770) of the process; with a caption, only one with that caption.
    Window WaitForDialog(const std::string& caption = {}, DWORD limitMs = kDefaultLimitMs) const;
    // The next message box of the process (a dialog with a message text and no edit field).
    MessageBoxView WaitForMessageBox(DWORD limitMs = kDefaultLimitMs) const;
    std::vector<Window> Dialogs() const;

  private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// Fills a file-name field the way a user does: presses its browse button, waits for the open
// dialog, types the full path into the dialog's file-name field and presses Open. True when
// the dialog took the name and closed.
bool ChooseFile(const Program& program, const Window& browseButton, const std::string& path,
                DWORD limitMs = kDefaultLimitMs);

// Saves what the screen shows of a window (or, given no window, the whole screen) to a file:
// .png through ImageMagick's convert, anything else as a BMP. The window is raised first.
// clientOnly leaves out the frame and caption, which Xvfb without a window manager does not
// draw anyway.
bool SaveScreenshot(const Window& window, const std::string& path, bool clientOnly = false);

} // namespace kelvra::e2e
