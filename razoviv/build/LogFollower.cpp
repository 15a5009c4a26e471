// The log follower of the long runs: one handle kept open for the whole run, and each look
// reads only what was added since the last.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/build/LogFollowerRules.h"
#include "razoviv/burn/BurnRules.h"
#include "razoviv/shell/StartupRules.h"

#include "common/Handle.h"
#include "common/SystemError.h"
#include "common/Unicode.h"
#include "ui/Prompt.h"

#include <stdexcept>

namespace kelvra::razoviv {

namespace {

// ShowLogFile follows a tool's log in a view for one run. lmOpen empties the file by creating it
// anew, keeps a shared read handle in LogHandle at the file's end, clears the view and stores the
// size in LogSize. Each lmPoll reads only the bytes beyond LogSize, turns them into view lines,
// appends them and updates the burn or build progress. lmClose drops the handle, and a poll
// without an open handle returns at once. FileSizeOf measures the file through a handle of its
// own, so the read position of LogHandle stays where it is. JoinLines joins the view lines with CR
// LF for the append.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

} // namespace

void TMainForm::ShowLogFile(const std::string& logFile, ui::LogView& view, TLogMode mode) {
    switch (mode) {
    case lmOpen: {
        BuildPercent = 0;
        const std::wstring wide = Widen(logFile);
        // The temporary handle closes at the end of this statement; it only creates or empties the
        // file, and a failure throws before any state changes.
        if (!kelvra::Handle(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)))
            ThrowLastError("Cannot create " + logFile);
        // Releases a handle left from an earlier run.
        ShowLogFile(logFile, view, lmClose);
        // The tool writes the file while we read it.
        LogHandle.reset(CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // A failed open leaves LogHandle empty, and every later poll then returns at once.
        if (LogHandle)
            SetFilePointer(LogHandle.get(), 0, nullptr, FILE_END);
        // The view shows this run only.
        view.Clear();
        // Polls count new bytes from this size, normally zero after the truncation.
        LogSize = FileSizeOf(logFile);
        return;
    }
    case lmClose:
        LogHandle.reset();
        return;
    case lmPoll:
        break;
    }

    if (!LogHandle)
        return;
    // FileSizeOf throws when the file cannot be opened, so a vanished log ends the poll with an
    // exception.
    const std::int64_t size = FileSizeOf(logFile);
    if (size == LogSize)
        return;
    if (size < LogSize) {
        // A later command started the log anew: follow it from its new start.
        LARGE_INTEGER zero{};
        SetFilePointerEx(LogHandle.get(), zero, nullptr, FILE_BEGIN);
        // For example, LogSize 500 and a new size of 120: the handle rewinds and all 120 bytes are
        // asked for.
        LogSize = 0;
    }
    std::string bytes(static_cast<size_t>(size - LogSize), '\0');
    DWORD read = 0;
    if (!ReadFile(LogHandle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        read = 0;
    bytes.resize(read);
    if (read > 0) {
        // Which view this is depends on the object's identity: the build memo breaks at CR and
        // gets mkisofs's progress, and the burn memo gets the recorder's.
        const bool buildView = &view == &Build.MemoCreateISO;
        const std::string_view chunk = ChunkOfLook(bytes);
        std::string text = JoinLines(ViewLinesOfChunk(chunk, buildView));
        // A view that already holds text gets a break first, so the chunk starts on a line of its
        // own.
        if (GetWindowTextLengthW(view.Handle()) > 0)
            text.insert(0, "\r\n");
        view.Append(ToolOutputAsUtf8(text));
        if (&view == &Burn.MemoBurnISO) {
            // The counts change only when a complete "<written> of <total> MB written" report is
            // found.
            if (std::optional<RecorderProgress> p = RecorderProgressOf(chunk)) {
                Burn.writtenMb = p->writtenMb;
                Burn.trackMb = p->totalMb;
            }
        }
        if (buildView) {
            // Backspaces are removed first, so they cannot sit among the first three characters
            // that the progress is read from.
            std::string cleaned;
            for (char c : chunk)
                if (c != '\b')
                    cleaned += c;
            if (std::optional<int> percent = ProgressOfChunk(cleaned))
                BuildPercent = *percent;
        }
    }
    // Set even when nothing was read, so the same growth is not asked for again.
    LogSize = size;
}

// Opens the file afresh with every share mode, so it works while the tool writes and leaves
// LogHandle's position alone.
std::int64_t TMainForm::FileSizeOf(const std::string& path) {
    const kelvra::Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    const bool ok = file && GetFileSizeEx(file.get(), &size);
    // Taken right after the calls, before the message box can change the last error.
    const DWORD error = GetLastError();
    if (!ok) {
        ui::ShowMessage(Handle(), "Fatal Error: Cannot open " + path + " (binary)",
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        throw std::runtime_error("Cannot open " + path + ": " + SystemMessage(error));
    }
    return size.QuadPart;
}

} // namespace kelvra::razoviv
