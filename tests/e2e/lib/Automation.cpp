/*
 * Drives GUI programs from outside the test process by sending and posting window messages, and it
 * works the same under Wine as on Windows. Program::Start launches an executable with a merged
 * environment block. The WaitFor* methods then poll its visible top-level windows until one fits,
 * and the Window methods read or drive controls through SendWithLimit, so a hung target yields
 * empty results instead of blocking. Status bar text is read through RemoteBuffer memory inside
 * the target process. Message box icons are named by comparing a screen capture with standard
 * icons drawn on a Canvas. Screenshots go through the same capture path into a BMP, or into a PNG
 * through the Unix convert program.
 */
#include "Automation.h"

#include "Bridge.h"
#include "common/Handle.h"
#include "common/Unicode.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <utility>

namespace kelvra::e2e {

namespace {

// Per-message limit. After at most 5 s a busy target makes SendWithLimit return 0, which callers
// read as an empty length, text or state.
constexpr UINT kSendLimitMs = 5000;

// Sends a message that the system marshals between processes (texts, states), without
// hanging when the target is busy.
LRESULT SendWithLimit(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG returns at once for a window the system considers hung, and SMTO_BLOCK
    // keeps this thread from handling other messages while it waits. A failure or timeout returns
    // 0, so for example Text() then builds a one-character buffer and yields "".
    if (!SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendLimitMs,
                             &result))
        return 0;
    return static_cast<LRESULT>(result);
}

// Removes every ampersand, including doubled ones. This differs from WithoutMnemonic and is used
// only for message box button captions.
std::string WithoutAmpersands(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

// A caption as it reads: its mnemonic marks gone ("&&" stays one "&").
std::string WithoutMnemonic(const std::string& text) {
    std::string out;
    // Each '&' drops itself and keeps the next character as is. "Save &As" becomes "Save As" and
    // "A && B" becomes "A & B"; a trailing '&' is kept because the i + 1 test fails.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Sought text with an ampersand is compared as written; without one, as the caption reads.
bool TextMatches(const std::string& text, const std::string& wanted, Match match) {
    // With wanted "Create ISO", the caption "Create &ISO" reads as "Create ISO" and matches. A
    // wanted "&Next >" is compared with the raw caption.
    const std::string seen = wanted.find('&') == std::string::npos ? WithoutMnemonic(text) : text;
    // rfind from position 0 only tests for a prefix. An empty wanted therefore matches every
    // caption under Prefix, but only an empty caption under Exact.
    return match == Match::Exact ? seen == wanted : seen.rfind(wanted, 0) == 0;
}

// Enumeration callback. lp points to the caller's vector of handles, and returning TRUE keeps the
// enumeration going over every window.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

// A buffer in another process, for the controls whose messages the system does not marshal
// (status bar texts).
class RemoteBuffer {
  public:
    // Opens the owner window's process with memory rights and commits read/write memory there. If
    // either step fails, Address() stays null and callers must check it before use.
    RemoteBuffer(HWND owner, size_t bytes) : size_(bytes) {
        DWORD pid = 0;
        GetWindowThreadProcessId(owner, &pid);
        process_.reset(
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
        if (process_)
            address_ = VirtualAllocEx(process_.get(), nullptr, bytes, MEM_COMMIT | MEM_RESERVE,
                                      PAGE_READWRITE);
    }
    // Frees the block only when the allocation succeeded. The body runs before process_ is
    // destroyed, so the handle is still open here.
    ~RemoteBuffer() {
        if (address_)
            VirtualFreeEx(process_.get(), address_, 0, MEM_RELEASE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    void* Address() const { return address_; }
    std::wstring ReadText() const {
        // Sized in wide characters from the byte count passed to the constructor.
        std::wstring text(size_ / sizeof(wchar_t), L'\0');
        SIZE_T n = 0;
        // Copies the whole block back. A missing block or a failed read gives an empty string.
        if (!address_ || !ReadProcessMemory(process_.get(), address_, text.data(), size_, &n))
            return {};
        // Cuts at the first NUL. If there is none, all size_/2 characters are kept.
        text.resize(wcsnlen(text.c_str(), text.size()));
        return text;
    }

  private:
    Handle process_;
    void* address_ = nullptr;
    size_t size_;
};

// ---- screen capture

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> bgr; // bottom-up rows, 4-byte aligned, as a 24-bit DIB
    // Row length in bytes, rounded up to a multiple of 4. A width of 5 gives 15 bytes, rounded to
    // 16; a width of 4 gives exactly 12.
    size_t Stride() const { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }
};

// A 24-bit memory bitmap to draw into; Take() copies its pixels out. Releases its GDI objects.
class Canvas {
  public:
    // A positive biHeight makes the DIB bottom-up, matching the Pixels layout. bits_ points into
    // memory owned by bitmap_.
    Canvas(int width, int height) : screen_(GetDC(nullptr)), memory_(CreateCompatibleDC(screen_)) {
        px_.width = width;
        px_.height = height;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        // The previous object is kept so the destructor can select it back before deleting the
        // bitmap.
        old_ = SelectObject(memory_, bitmap_);
    }
    // Undoes the constructor in reverse order: deselect the bitmap, delete it, then the memory DC,
    // then release the screen DC.
    ~Canvas() {
        SelectObject(memory_, old_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
        ReleaseDC(nullptr, screen_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Screen() const { return screen_; }
    HDC Memory() const { return memory_; }
    Pixels Take() {
        // Finishes any batched GDI drawing before the bits are read directly.
        GdiFlush();
        auto* bytes = static_cast<unsigned char*>(bits_);
        // Copies Stride() × height bytes, the full padded image, and returns a copy of px_.
        px_.bgr.assign(bytes, bytes + px_.Stride() * px_.height);
        return px_;
    }

  private:
    Pixels px_;
    HDC screen_;
    HDC memory_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// Copies a screen rectangle into a 24-bit DIB.
Pixels CaptureScreen(const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // An empty or inverted rectangle gives empty Pixels, which every caller treats as failure.
    if (width <= 0 || height <= 0)
        return {};
    Canvas canvas(width, height);
    // Copies from screen coordinates at rect.left/rect.top into the bitmap's origin.
    BitBlt(canvas.Memory(), 0, 0, width, height, canvas.Screen(), rect.left, rect.top, SRCCOPY);
    return canvas.Take();
}

// A standard icon drawn at the top left of a rectangle filled with the background colour.
Pixels DrawStandardIcon(const wchar_t* id, int width, int height, COLORREF background) {
    // The candidate has the same size as the capture. The icon is drawn at the system icon size at
    // (0,0), so it lines up with an icon painted at the control's top left.
    Canvas canvas(width, height);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(canvas.Memory(), &all, brush);
    // FillRect does not keep the brush, so it is deleted at once.
    DeleteObject(brush);
    DrawIconEx(canvas.Memory(), 0, 0, LoadIconW(nullptr, id), GetSystemMetrics(SM_CXICON),
               GetSystemMetrics(SM_CYICON), 0, nullptr, DI_NORMAL);
    return canvas.Take();
}

COLORREF PixelAt(const Pixels& px, int x, int y) {
    // y counts from the top but rows are stored bottom-up: with height 32, y 0 reads row 31. Bytes
    // are stored B, G, R, hence the reversed RGB arguments.
    const unsigned char* p = &px.bgr[(px.height - 1 - y) * px.Stride() + x * 3];
    return RGB(p[2], p[1], p[0]);
}

bool Uniform(const Pixels& px) {
    // True when every byte, padding included, equals the first. A capture in one colour means
    // nothing has been painted yet.
    return std::all_of(px.bgr.begin(), px.bgr.end(),
                       [&](unsigned char b) { return b == px.bgr.front(); });
}

// Mean absolute difference per colour byte.
double Difference(const Pixels& a, const Pixels& b) {
    // 1e9 is far above any real mean (at most 255), so a size mismatch never wins in
    // RecogniseIcon.
    if (a.bgr.size() != b.bgr.size() || a.bgr.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.bgr.size(); ++i)
        sum += std::abs(int(a.bgr[i]) - int(b.bgr[i]));
    // Two 32×32 images have 3072 bytes each (stride 96). If 300 bytes differ by 10, the result is
    // 3000/3072 ≈ 0.98.
    return sum / a.bgr.size();
}

// The rows are already bottom-up and padded, so they go into the file unchanged after the 14-byte
// file header and the 40-byte info header. bfOffBits is therefore 54, and a 32×32 image makes a
// 3126-byte file.
bool WriteBmp(const Pixels& px, const std::string& path) {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = px.width;
    header.biHeight = px.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(px.bgr.size());
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(px.bgr.begin(), px.bgr.end());
    return WriteBytes(path, bytes);
}

// Returns None when there is no icon control or it is hidden. Returns Unknown when the capture
// stays empty or uniform, or when no candidate comes close.
MessageIcon RecogniseIcon(const Window& iconControl) {
    if (!iconControl || !iconControl.Visible())
        return MessageIcon::None;
    RECT r = iconControl.ScreenRect();
    struct Candidate {
        const wchar_t* id;
        MessageIcon icon;
    };
    const Candidate candidates[] = {{IDI_INFORMATION, MessageIcon::Information},
                                    {IDI_WARNING, MessageIcon::Warning},
                                    {IDI_ERROR, MessageIcon::Error},
                                    {IDI_QUESTION, MessageIcon::Question}};
    Pixels seen;
    // The box may not have painted its icon yet.
    WaitFor(
        [&] {
            // The capture is retaken on each poll for up to 5 s, until it shows more than one
            // colour.
            seen = CaptureScreen(r);
            return !seen.bgr.empty() && !Uniform(seen);
        },
        5000);
    if (seen.bgr.empty() || Uniform(seen))
        return MessageIcon::Unknown;
    // The top-left pixel of the capture is the background for every candidate, so the candidates
    // are drawn on the same colour the box shows there.
    COLORREF background = PixelAt(seen, 0, 0);
    MessageIcon best = MessageIcon::Unknown;
    double bestDifference = 1e9;
    // The lowest mean wins. Because the test is strict, a tie keeps the earlier candidate in the
    // table.
    for (const Candidate& c : candidates) {
        double d = Difference(seen, DrawStandardIcon(c.id, seen.width, seen.height, background));
        if (d < bestDifference) {
            bestDifference = d;
            best = c.icon;
        }
    }
    // The same icons drawn on the same background match all but exactly; anything else
    // (another icon set, a covered box) must not be named.
    return bestDifference < 4.0 ? best : MessageIcon::Unknown;
}

// Builds a block for CREATE_UNICODE_ENVIRONMENT. Keys are upper-cased, so an override "Temp"
// replaces an inherited "TEMP" and keeps the override's spelling. The map sorts by that key, so
// the block comes out sorted.
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& overrides) {
    // Names compare without regard to case, as Windows does.
    auto upper = [](std::wstring s) {
        for (auto& c : s)
            c = static_cast<wchar_t>(std::towupper(c));
        return s;
    };
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> vars;
    wchar_t* env = GetEnvironmentStringsW();
    // The process block is a run of NUL-terminated entries ended by an empty one.
    for (const wchar_t* p = env; *p; p += wcslen(p) + 1) {
        std::wstring entry = p;
        // Searching from index 1 keeps a leading '=' as part of the name.
        size_t eq = entry.find(L'=', 1); // "=C:=C:\..." entries start with '='
        if (eq == std::wstring::npos)
            continue;
        std::wstring name = entry.substr(0, eq);
        // If two inherited entries differ only in case, the later one wins.
        vars[upper(name)] = {name, entry.substr(eq + 1)};
    }
    FreeEnvironmentStringsW(env);
    for (const auto& [name, value] : overrides) {
        std::wstring wname = Widen(name);
        // Overrides are applied after the inherited entries, so they win. An empty value gives
        // "NAME=" and does not remove the variable.
        vars[upper(wname)] = {wname, Widen(value)};
    }
    std::wstring block;
    for (const auto& [key, entry] : vars) {
        block += entry.first + L"=" + entry.second;
        block.push_back(L'\0');
    }
    // The extra NUL ends the block after the last entry's own NUL.
    block.push_back(L'\0');
    return block;
}

bool IsMessageBox(const Window& dialog) {
    // A dialog with an Edit or ComboBox anywhere inside, as open and save dialogs have, is not
    // taken for a message box. Anything else with at least one Button is.
    if (!dialog.Children("Edit").empty() || !dialog.Children("ComboBox").empty())
        return false;
    return !dialog.Children("Button").empty();
}

// The file-name field of an open or save dialog.
Window FileNameField(const Window& dialog) {
    constexpr int kFileNameCombo = 0x47c; // cmb13
    constexpr int kFileNameEdit = 0x480;  // edt1
    // The control with the combo id counts as the field when it is itself an Edit; otherwise its
    // first Edit descendant counts. Failing both, the control with the edit id counts. An empty
    // Window tells ChooseFile that this dialog is not a file dialog.
    if (Window combo = dialog.FindById(kFileNameCombo)) {
        if (combo.ClassName() == "Edit")
            return combo;
        if (Window edit = combo.Find("Edit", 0))
            return edit;
    }
    if (Window edit = dialog.FindById(kFileNameEdit))
        return edit;
    return {};
}

} // namespace

// ---- free functions

bool WaitFor(const std::function<bool()>& done, DWORD limitMs, DWORD stepMs) {
    // done() is checked before the first sleep, so a condition that already holds returns at once.
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wraparound. The
    // total can exceed limitMs by one step plus one call of done().
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > limitMs)
            return false;
        Sleep(stepMs);
    }
    return true;
}

std::string DosPath(const std::string& unixPath) {
    // An empty string stands for a path the bridge could not map.
    return bridge::DosPathOf(unixPath).value_or(std::string());
}

std::string UnixPath(const std::string& windowsPath) {
    return bridge::UnixPathOf(windowsPath).value_or(std::string());
}

std::optional<int> RunUnix(const std::string& program, const std::vector<std::string>& arguments,
                           DWORD limitMs) {
    return bridge::RunUnixProgram(program, arguments, limitMs);
}

// CREATE_ALWAYS creates or truncates the file. Data is written in chunks of at most 1 MiB because
// WriteFile takes a DWORD count. A zero-byte write counts as failure so the loop cannot spin.
// Empty bytes give an empty file and true; a failure can leave a partly written file.
bool WriteBytes(const std::string& path, const std::string& bytes) {
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || !written)
            return false;
        done += written;
    }
    return true;
}

std::optional<std::string> ReadBytes(const std::string& path) {
    // Full sharing lets the file be read while another process holds it open. The size is taken
    // once, so a file that shrinks meanwhile makes ReadFile return 0 bytes, which gives nullopt.
    // An empty file gives an empty string, not nullopt.
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    GetFileSizeEx(file.get(), &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || !read)
            return std::nullopt;
        done += read;
    }
    return bytes;
}

bool FileExists(const std::string& path) {
    // Any attributes count, so a folder also "exists".
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

ScratchFolder::ScratchFolder(const std::string& name) {
    // Counts per process, so two folders with the same name in one run differ. The process id
    // keeps concurrent test runs apart, for example "...\Temp\kelvra-e2e-1234-1\".
    static int counter = 0;
    wchar_t temp[MAX_PATH + 1];
    // n is the length without the NUL. The temp path already ends in a backslash, so the name is
    // appended directly.
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    path_ = Narrow(std::wstring_view(temp, n)) + name + "-" +
            std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + "\\";
    // Without an error_code argument, a failure to create the folder throws
    // std::filesystem::filesystem_error.
    std::filesystem::create_directories(std::filesystem::path(Widen(path_)));
}

ScratchFolder::~ScratchFolder() {
    // The error_code form keeps the destructor from throwing. Files that cannot be removed stay
    // behind.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(Widen(path_)), ignored);
}

std::string ScratchFolder::Sub(const std::string& relative) const {
    // relative may contain backslashes; every missing level is created.
    std::string folder = path_ + relative + "\\";
    std::filesystem::create_directories(std::filesystem::path(Widen(folder)));
    return folder;
}

std::vector<DWORD> ProcessesNamed(const std::string& exeName) {
    std::vector<DWORD> ids;
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    const std::wstring wanted = Widen(exeName);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        std::wstring exe = entry.szExeFile;
        // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the
        // whole name.
        exe = exe.substr(exe.find_last_of(L"\\/") + 1);
        if (_wcsicmp(exe.c_str(), wanted.c_str()) == 0)
            ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

// ---- Window

std::string Window::Text() const {
    if (!*this)
        return {};
    // The length comes first, with room for the NUL. WM_GETTEXT returns the number of characters
    // copied without the NUL, which trims the buffer. Text that grows between the two sends is cut
    // to the buffer.
    LRESULT n = SendWithLimit(hwnd_, WM_GETTEXTLENGTH);
    std::wstring buffer(static_cast<size_t>(n) + 1, L'\0');
    n = SendWithLimit(hwnd_, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(n));
    return Narrow(buffer);
}

std::string Window::ClassName() const {
    wchar_t name[256];
    // Returns an empty name when there is no handle or GetClassNameW fails and returns 0.
    int n = hwnd_ ? GetClassNameW(hwnd_, name, 256) : 0;
    return Narrow(std::wstring_view(name, n));
}

int Window::Id() const {
    return hwnd_ ? GetDlgCtrlID(hwnd_) : 0;
}
bool Window::Enabled() const {
    return *this && IsWindowEnabled(hwnd_);
}
bool Window::Visible() const {
    return *this && IsWindowVisible(hwnd_);
}

RECT Window::ScreenRect() const {
    RECT r{};
    if (hwnd_)
        GetWindowRect(hwnd_, &r);
    return r;
}

std::vector<Window> Window::Children(const std::string& className) const {
    std::vector<HWND> all;
    // EnumChildWindows walks every descendant, not only direct children. The class filter ignores
    // letter case, and an empty className keeps all.
    if (*this)
        EnumChildWindows(hwnd_, &CollectWindow, reinterpret_cast<LPARAM>(&all));
    std::vector<Window> out;
    for (HWND h : all) {
        Window w(h);
        if (className.empty() ||
            _wcsicmp(Widen(w.ClassName()).c_str(), Widen(className).c_str()) == 0)
            out.push_back(w);
    }
    return out;
}

Window Window::Find(const std::string& className, const std::string& text, size_t index,
                    Match match) const {
    for (const Window& w : Children(className))
        if (TextMatches(w.Text(), text, match) && index-- == 0)
            return w;
    return {};
}

Window Window::Find(const std::string& className, size_t index) const {
    // Here index counts every window of the class, whatever its text.
    std::vector<Window> all = Children(className);
    return index < all.size() ? all[index] : Window();
}

Window Window::FindById(int id) const {
    // Its own controls first: inner windows (a list view in a dialog) reuse small ids.
    if (HWND direct = hwnd_ ? GetDlgItem(hwnd_, id) : nullptr)
        return Window(direct);
    // GetDlgItem looks only at direct children. This fallback takes the first descendant in
    // enumeration order.
    for (const Window& w : Children())
        if (w.Id() == id)
            return w;
    return {};
}

bool Window::Click() const {
    // Enabled() also covers a window that is gone.
    if (!Enabled())
        return false;
    // Posting returns at once, so a modal dialog opened by the click cannot block the test. True
    // means only that the message was queued.
    return PostMessageW(hwnd_, BM_CLICK, 0, 0) != FALSE;
}

bool Window::Close() const {
    // The posted WM_SYSCOMMAND/SC_CLOSE takes the same path as the title bar's close button.
    return *this && PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
}

bool Window::Checked() const {
    // A gone window or a timeout reads 0, and an indeterminate check box also gives false.
    return SendWithLimit(hwnd_, BM_GETCHECK) == BST_CHECKED;
}

bool Window::SetText(const std::string& text) const {
    std::wstring wide = Widen(text);
    // The send is synchronous, so wide stays valid while the target copies the text. A zero
    // return, including a timeout, gives false.
    return *this && SendWithLimit(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

std::vector<std::string> Window::Items() const {
    std::vector<std::string> items;
    // CB_ERR (-1) or a timeout makes the count non-positive, and the loop does not run.
    LRESULT count = SendWithLimit(hwnd_, CB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT n = SendWithLimit(hwnd_, CB_GETLBTEXTLEN, i);
        // CB_ERR from CB_GETLBTEXTLEN is clamped to 0, so that item reads as an empty string.
        std::wstring buffer(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, L'\0');
        n = SendWithLimit(hwnd_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
        buffer.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
        items.push_back(Narrow(buffer));
    }
    return items;
}

std::string Window::SelectedItem() const {
    // CB_ERR (-1) when nothing is selected fails the range test and gives an empty string.
    LRESULT index = SendWithLimit(hwnd_, CB_GETCURSEL);
    std::vector<std::string> items = Items();
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[index] : std::string();
}

bool Window::Select(const std::string& item) const {
    std::vector<std::string> items = Items();
    auto it = std::find(items.begin(), items.end(), item);
    // The item must match exactly, and a disabled combo box refuses, as it would for a user.
    if (it == items.end() || !Enabled())
        return false;
    WPARAM index = static_cast<WPARAM>(it - items.begin());
    SendWithLimit(hwnd_, CB_SETCURSEL, index);
    // A program-made selection does not notify; a user's does.
    return PostMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(Id(), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(hwnd_)) != FALSE;
}

std::string Window::StatusText(int part) const {
    if (!*this)
        return {};
    // The low word is the length and the high word holds drawing flags. "Ready" gives 5, so the
    // remote buffer is (5 + 1) × 2 = 12 bytes.
    LRESULT length = LOWORD(SendWithLimit(hwnd_, SB_GETTEXTLENGTHW, part));
    RemoteBuffer buffer(hwnd_, (static_cast<size_t>(length) + 1) * sizeof(wchar_t));
    if (!buffer.Address())
        return {};
    // The status bar writes into its own address space, so the text lands in the remote block and
    // ReadText copies it back. The block is freed when buffer goes out of scope.
    SendWithLimit(hwnd_, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(buffer.Address()));
    return Narrow(buffer.ReadText());
}

// ---- message boxes

const char* ToString(MessageIcon icon) {
    // Unknown breaks to the final return, and so does any value outside the enum.
    switch (icon) {
    case MessageIcon::None:
        return "none";
    case MessageIcon::Information:
        return "information";
    case MessageIcon::Warning:
        return "warning";
    case MessageIcon::Error:
        return "error";
    case MessageIcon::Question:
        return "question";
    case MessageIcon::Unknown:
        break;
    }
    return "unknown";
}

MessageBoxView ReadMessageBox(Window box) {
    MessageBoxView view;
    // An empty Window gives a view whose own bool is false and whose icon is None.
    if (!box)
        return view;
    view.window = box;
    view.caption = box.Text();
    constexpr int kMessageTextId = 0xFFFF;
    Window iconControl;
    // A Static with kMessageTextId always sets the text, even when it is empty. Any other
    // non-empty Static sets it only while the text is still empty.
    for (const Window& s : box.Children("Static")) {
        LONG style = GetWindowLongW(s.Handle(), GWL_STYLE);
        // SS_TYPEMASK isolates the type bits from the other style bits in the same word.
        if ((style & SS_TYPEMASK) == SS_ICON) {
            iconControl = s;
        } else if (s.Id() == kMessageTextId || view.text.empty()) {
            std::string text = s.Text();
            if (s.Id() == kMessageTextId || !text.empty())
                view.text = text;
        }
    }
    // Hidden buttons are not listed. Captions lose their ampersands, so they compare with Press()
    // input.
    for (const Window& b : box.Children("Button"))
        if (b.Visible())
            view.buttons.push_back(WithoutAmpersands(b.Text()));
    // Done last because recognition can wait up to 5 s for the icon to paint.
    view.icon = RecogniseIcon(iconControl);
    return view;
}

bool MessageBoxView::Press(const std::string& button) const {
    // "&No" and "No" both become "No". The first visible button with that caption is pressed.
    const std::string wanted = WithoutAmpersands(button);
    for (const Window& b : window.Children("Button"))
        if (b.Visible() && WithoutAmpersands(b.Text()) == wanted) {
            HWND box = window.Handle();
            // True only when the click was queued and the box window is gone within the default
            // limit.
            return b.Click() && WaitFor([box] { return !IsWindow(box); });
        }
    return false;
}

// ---- Program

Program Program::Start(const std::string& exe, const std::string& arguments,
                       const std::map<std::string, std::string>& environment,
                       const std::string& workingDir) {
    // Quoting keeps a path with spaces as one token; the arguments are appended as given.
    std::wstring commandLine = L"\"" + Widen(exe) + L"\"";
    if (!arguments.empty())
        commandLine += L" " + Widen(arguments);
    std::wstring folder = Widen(workingDir);
    if (folder.empty()) {
        std::wstring wexe = Widen(exe);
        // Keeps the trailing separator. An exe with no separator gives an empty folder, and then
        // nullptr makes the child inherit this process's current folder.
        folder = wexe.substr(0, wexe.find_last_of(L"\\/") + 1);
    }
    // The pointer rests in the screen's corner, away from every window: a control that comes to
    // lie under it shows its hint in the status bar and would hide the text a test reads there.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    // The wide block stays alive until CreateProcessW returns and needs
    // CREATE_UNICODE_ENVIRONMENT.
    std::wstring env = EnvironmentBlock(environment);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    Program program;
    // The command line is passed as a writable buffer because CreateProcessW may modify it. On
    // failure an empty Program, which is false, is returned.
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                       CREATE_UNICODE_ENVIRONMENT, env.data(),
                       folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        // Only the process handle is kept; the thread handle is closed at once.
        CloseHandle(info.hThread);
        program.process_ = info.hProcess;
        program.pid_ = info.dwProcessId;
        // Waits up to 10 s for the program to settle waiting for input, so its first window
        // usually exists. A timeout is ignored.
        WaitForInputIdle(info.hProcess, 10000);
    }
    return program;
}

Program::Program(Program&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), pid_(std::exchange(other.pid_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
    if (this != &other) {
        // Ends the process this object held before it takes over the other's.
        Terminate();
        process_ = std::exchange(other.process_, nullptr);
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

Program::~Program() {
    Terminate();
}

void Program::Terminate() {
    if (!process_)
        return;
    if (Running()) {
        // A process ended here exits with 99. The wait of up to 10 s lets it finish ending before
        // the handle is closed.
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
    // The object is now false, and a second call returns at once.
    process_ = nullptr;
}

bool Program::Running() const {
    // A zero wait that times out means the process has not ended.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool Program::WaitForExit(DWORD limitMs) const {
    return process_ && WaitForSingleObject(process_, limitMs) == WAIT_OBJECT_0;
}

std::optional<DWORD> Program::ExitCode() const {
    DWORD code = 0;
    // nullopt for an empty Program, for a process still running, or when the query fails.
    if (!process_ || Running() || !GetExitCodeProcess(process_, &code))
        return std::nullopt;
    return code;
}

std::vector<Window> Program::TopWindows() const {
    std::vector<HWND> all;
    // EnumWindows lists the top-level windows of every process; only visible ones of this pid are
    // kept.
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&all));
    std::vector<Window> out;
    for (HWND h : all) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == pid_ && IsWindowVisible(h))
            out.emplace_back(h);
    }
    return out;
}

Window Program::WaitForWindow(const std::string& caption, Match match, const std::string& className,
                              DWORD limitMs) const {
    Window found;
    WaitFor(
        [&] {
            for (const Window& w : TopWindows())
                if ((className.empty() || w.ClassName() == className) &&
                    TextMatches(w.Text(), caption, match)) {
                    found = w;
                    return true;
                }
            return false;
        },
        limitMs);
    return found;
}

std::vector<Window> Program::Dialogs() const {
    std::vector<Window> out;
    for (const Window& w : TopWindows())
        if (w.ClassName() == "#32770")
            out.push_back(w);
    return out;
}

Window Program::WaitForDialog(const std::string& caption, DWORD limitMs) const {
    Window found;
    WaitFor(
        [&] {
            for (const Window& w : Dialogs())
                if (caption.empty() || w.Text() == caption) {
                    found = w;
                    return true;
                }
            return false;
        },
        limitMs);
    return found;
}

MessageBoxView Program::WaitForMessageBox(DWORD limitMs) const {
    Window found;
    WaitFor(
        [&] {
            for (const Window& w : Dialogs())
                if (IsMessageBox(w)) {
                    found = w;
                    return true;
                }
            return false;
        },
        limitMs);
    // On timeout an empty Window goes in, and the view is empty.
    return ReadMessageBox(found);
}

// ---- composite actions

bool ChooseFile(const Program& program, const Window& browseButton, const std::string& path,
                DWORD limitMs) {
    // Taken before the click, so dialogs already open are skipped and only the new one is picked.
    std::vector<Window> before = program.Dialogs();
    if (!browseButton.Click())
        return false;
    Window dialog, field;
    WaitFor(
        [&] {
            for (const Window& w : program.Dialogs()) {
                if (std::find(before.begin(), before.end(), w) != before.end())
                    continue;
                // A new dialog without a file-name field is passed over and polling continues.
                if (Window f = FileNameField(w)) {
                    dialog = w;
                    field = f;
                    return true;
                }
            }
            return false;
        },
        limitMs);
    if (!field)
        return false;
    // IDOK is the id of the dialog's Open button.
    Window open = dialog.FindById(IDOK);
    if (!field.SetText(path) || !open.Click())
        return false;
    HWND handle = dialog.Handle();
    // A dialog that is destroyed or merely hidden both count as closed.
    return WaitFor([handle] { return !IsWindow(handle) || !IsWindowVisible(handle); }, limitMs);
}

bool SaveScreenshot(const Window& window, const std::string& path, bool clientOnly) {
    RECT rect{};
    if (window) {
        // Raised without being activated, then redrawn synchronously with frame and children, so
        // the capture shows the current state.
        SetWindowPos(window.Handle(), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        RedrawWindow(window.Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        rect = window.ScreenRect();
        if (clientOnly) {
            // GetClientRect gives (0,0,w,h) relative to the client area; mapping two points turns
            // both corners into screen coordinates.
            GetClientRect(window.Handle(), &rect);
            MapWindowPoints(window.Handle(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
        }
    } else {
        // The whole primary screen.
        rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    Pixels px = CaptureScreen(rect);
    if (px.bgr.empty())
        return false;
    // The ".png" suffix test ignores case. Paths of four characters or fewer are written as BMP.
    const bool png = path.size() > 4 && _stricmp(path.c_str() + path.size() - 4, ".png") == 0;
    if (!png)
        return WriteBmp(px, path);
    // The BMP sits beside the target, as "shot.png.bmp" for "shot.png". convert gets Unix paths,
    // -strip drops metadata and "png:" fixes the output format.
    const std::string bmp = path + ".bmp";
    if (!WriteBmp(px, bmp))
        return false;
    std::optional<int> status =
        RunUnix("/usr/bin/convert", {UnixPath(bmp), "-strip", "png:" + UnixPath(path)});
    // The temporary BMP is deleted whatever convert returned.
    DeleteFileW(Widen(bmp).c_str());
    // nullopt, meaning not started or timed out, never equals 0, so success needs exit status 0
    // and the file in place.
    return status == 0 && FileExists(path);
}

} // namespace kelvra::e2e
