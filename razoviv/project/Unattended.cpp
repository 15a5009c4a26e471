/*
 * Runs a saved project through the wizard's own form with no one at the screen, and reports
 * progress and a verdict on the parent's standard output and in a log. Output gathers lines until
 * the workspace log can be opened, then writes each line to both. UnattendedPrompter answers every
 * prompt and records each message, so RunToVerdict can read a worker's result from the last
 * message while PumpUntil keeps the message loop turning. RunUnattended first checks what needs no
 * mount, then applies the project, builds, and optionally burns and makes the stick, returning the
 * failed step's number as the exit status.
 */
#include "razoviv/project/Unattended.h"

#include "common/Files.h"
#include "common/Handle.h"
#include "common/Unicode.h"
#include "razoviv/RazovivMainForm.h"
#include "razoviv/usb/FormatGate.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <chrono>

namespace kelvra::razoviv {

namespace {

// Standard output of the process that started us: the inherited handle where there is one
// (a pipe, a file, Wine's Unix descriptors), else the parent's console. A GUI program gets
// neither by itself.
class Output {
  public:
    Output() {
        out_ = GetStdHandle(STD_OUTPUT_HANDLE);
        // Only when nothing was inherited is the parent's console tried; if CONOUT$ cannot be
        // opened, the standard handle is read again after attaching.
        if (!Usable(out_) && AttachConsole(ATTACH_PARENT_PROCESS)) {
            console_.reset(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
            out_ = console_ ? console_.get() : GetStdHandle(STD_OUTPUT_HANDLE);
        }
        DWORD mode = 0;
        // A console gets UTF-16 through WriteConsoleW; a pipe or file gets the bytes unchanged.
        isConsole_ = Usable(out_) && GetConsoleMode(out_, &mode);
    }
    void OpenLog(const std::string& path) {
        log_.reset(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Lines written before the workspace was known are replayed, so the log starts with the
        // run's first line.
        for (const std::string& line : early_)
            Write(log_.get(), line, false);
        early_.clear();
    }
    void Line(const std::string& text) {
        const std::string line = text + "\r\n";
        if (Usable(out_))
            Write(out_, line, isConsole_);
        if (log_)
            Write(log_.get(), line, false);
        else
            early_.push_back(line);
    }

  private:
    static bool Usable(HANDLE h) {
        return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
    }
    static void Write(HANDLE h, const std::string& text, bool console) {
        DWORD written = 0;
        if (console) {
            const std::wstring wide = Widen(text);
            WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        } else {
            WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        }
    }
    HANDLE out_ = nullptr;
    Handle console_, log_;
    bool isConsole_ = false;
    std::vector<std::string> early_;
};

// Answers every prompt without a window: messages go to the output, questions get the
// careful answer, and no dialog is shown.
class UnattendedPrompter : public ui::Prompter {
  public:
    // Registers itself as the prompter for its whole lifetime and unregisters in the destructor,
    // which is why copying is deleted.
    UnattendedPrompter(Output& out, bool overwrite) : out_(out), overwrite_(overwrite) {
        ui::SetPrompter(this);
    }
    ~UnattendedPrompter() override { ui::SetPrompter(nullptr); }
    UnattendedPrompter(const UnattendedPrompter&) = delete;
    UnattendedPrompter& operator=(const UnattendedPrompter&) = delete;

    int Message(HWND, const std::string& text, const std::string&, UINT flags) override {
        const UINT icon = flags & MB_ICONMASK;
        // One line on the output: the message's line breaks become blanks.
        std::string shown;
        // Line breaks become spaces and carriage returns are dropped: "a\r\nb" becomes "a b".
        for (char c : text)
            if (c != '\r')
                shown.push_back(c == '\n' ? ' ' : c);
        std::string line = icon == MB_ICONERROR     ? "Error: "
                           : icon == MB_ICONWARNING ? "Warning: "
                                                    : "";
        line += shown;
        out_.Line(line);
        // Every message is recorded with its icon; RunToVerdict takes a worker's verdict from the
        // last one.
        messages.push_back({text, icon});
        switch (flags & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            // Only the question whether an existing new image may go, and only with /overwrite.
            return overwrite_ && text.find("Overwrite this file?") != std::string::npos ? IDYES
                                                                                        : IDNO;
        // Cancel is the careful answer, so nothing goes ahead without a user.
        case MB_OKCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
        }
    }
    std::optional<std::string> ChooseFile(HWND, const ui::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFolder(HWND, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    int Dialog(std::string_view kind, const std::function<int()>&) override {
        // Only the format dialog for the drive that /stick named and the project confirmed is
        // answered, by emptying that drive's root.
        if (kind == kFormatDialogKind && formatDrive != '\0') {
            try {
                EmptyDriveRoot(formatDrive);
                out_.Line("Emptied " + std::string(1, formatDrive) + ":\\ for the stick.");
                return IDOK;
            } catch (const std::exception& e) {
                out_.Line(std::string("Error: ") + e.what());
                // Recorded as an error so RunToVerdict reports the stick step as failed.
                messages.push_back({e.what(), MB_ICONERROR});
                return IDCANCEL;
            }
        }
        // Any other dialog is cancelled and counted as an error message.
        out_.Line("Error: the run would need an answer in the " + std::string(kind) +
                  " dialog; an unattended run gives none.");
        messages.push_back({std::string(kind) + " dialog", MB_ICONERROR});
        return IDCANCEL;
    }

    struct Shown {
        std::string text;
        UINT icon;
    };
    std::vector<Shown> messages;
    // The drive that /stick names and the project agrees on: its format gate is answered.
    char formatDrive = '\0';

  private:
    Output& out_;
    bool overwrite_;
};

void PumpUntil(const std::function<bool()>& done, const std::function<void()>& eachSecond) {
    auto last = std::chrono::steady_clock::now();
    while (!done()) {
        // Waits at most 250 ms, or less when input arrives, so done is checked at least four times
        // a second.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 250, QS_ALLINPUT);
        ui::Application::Instance().ProcessMessages();
        // eachSecond runs at most once per second, timed from the last call, not from the start.
        if (std::chrono::steady_clock::now() - last >= std::chrono::seconds(1)) {
            last = std::chrono::steady_clock::now();
            if (eachSecond)
                eachSecond();
        }
    }
}

// A run of one of the wizard's workers, started by its button: its verdict is the message
// with which its finish handler ends (information for success, error for failure).
bool RunToVerdict(UnattendedPrompter& prompter, const std::function<void()>& press,
                  const ui::WorkerThread& worker, const std::function<void()>& progress) {
    press();
    // Messages shown by the press itself, such as a refusal, come before this mark and do not
    // count as the verdict.
    const size_t afterPress = prompter.messages.size();
    if (!worker.Running())
        return false; // refused before it started; the message said why
    // Waits both for the worker to stop and for a new message, since the finish handler may post
    // its message after the thread has ended.
    PumpUntil([&] { return !worker.Running() && prompter.messages.size() > afterPress; }, progress);
    return prompter.messages.back().icon == MB_ICONINFORMATION;
}

std::string Megabytes(std::int64_t bytes) {
    // Whole megabytes, rounded down: 1572864 bytes gives "1 MB".
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

} // namespace

int RunUnattended(TMainForm& form, const CommandLineRequest& request) {
    // Created first, so every line, even one written before the workspace is known, ends up in the
    // log.
    Output out;
    UnattendedPrompter prompter(out, request.overwrite);
    // Returns the step's number as the exit status: a failed burn prints "failed at the burn step
    // (status 9)" and returns 9; Done returns 0.
    auto finish = [&out](UnattendedStep step, const std::string& why = {}) {
        if (!why.empty())
            out.Line("Error: " + why);
        if (step == UnattendedStep::Done)
            out.Line("Verdict: success.");
        else
            out.Line("Verdict: failed at the " + std::string(StepName(step)) + " step (status " +
                     std::to_string(static_cast<int>(step)) + ").");
        return static_cast<int>(step);
    };
    auto step = [&out](const std::string& text) { out.Line("== " + text); };

    step("Unattended run of " + request.projectFile);
    // A bad command line is reported before the form starts, so nothing is mounted or written.
    if (!request.error.empty())
        return finish(UnattendedStep::CommandLine, request.error);
    if (!form.Initialize())
        return finish(UnattendedStep::Startup);
    // The workspace is known only after Initialize, so the log opens here and takes the buffered
    // lines.
    out.OpenLog(form.WorkDir + "\\Unattended.log");
    // As the wizard's close does: the passwords stay only in the new image and on the stick,
    // and what this run mounted goes.
    struct CleanUp {
        // Declared after the prompter, so it is destroyed first and any prompt during cleanup is
        // still answered without a window.
        TMainForm& form;
        ~CleanUp() {
            form.RemoveWorkspaceSecrets();
            if (form.IsWinNT)
                form.ReleaseStickMount();
            if (form.ImageMounted && form.IsWinNT)
                form.UnmountImage(form.MountDrive);
        }
    } cleanUp{form};

    std::optional<std::string> text = ReadFileBytes(request.projectFile);
    if (!text)
        return finish(UnattendedStep::ProjectFile, "Couldn't read " + request.projectFile + ".");
    const ProjectReading reading = ParseProject(*text);
    if (!reading.project)
        return finish(UnattendedStep::ProjectFile, request.projectFile + ": " + reading.error);
    // Unknown keys are only warned about; the run goes on with the known ones.
    for (const std::string& key : reading.ignoredKeys)
        out.Line("Warning: a later version's setting, not known here, is left out: " + key);
    const Project& project = *reading.project;

    // The checks that need no mount come first: nothing is touched for a run that cannot end
    // well.
    if (request.stickDrive != '\0') {
        if (const std::string refusal = StickRefusal(request.stickDrive, project.stickDrive);
            !refusal.empty())
            return finish(UnattendedStep::Stick, refusal);
    }
    const std::string image = project.newImage;
    if (image.empty())
        return finish(UnattendedStep::CreateIso, "The project names no new image.");
    // With /overwrite the build's own "Overwrite this file?" question is answered yes by the
    // prompter.
    if (PathExists(image) && !request.overwrite)
        return finish(UnattendedStep::CreateIso,
                      image + " exists already; it is replaced only with /overwrite.");

    step("Mount the source, fill the lists, write the boot configuration");
    // Failures here come back as a list of missing entries or as a step name; no mount is
    // attempted for a project that fails the checks above.
    const TMainForm::ProjectOpening opening = form.ApplyProject(project, true);
    if (!opening.missing.empty()) {
        std::string list;
        for (const std::string& entry : opening.missing)
            list += "\r\n    " + entry;
        out.Line("Error: these entries of the project are not there:" + list);
        return finish(UnattendedStep::ProjectEntries, "Nothing was built.");
    }
    if (!opening.failedStep.empty())
        return finish(StepNamed(opening.failedStep));

    step("Create " + image);
    // Starts at -1 so the first second prints a size, even "0 MB".
    std::int64_t lastSize = -1;
    auto buildProgress = [&] {
        const std::int64_t size =
            static_cast<std::int64_t>(FileSizeOf(form.Build.partImage).value_or(0));
        // The part image's size is printed only when it has changed since the last second.
        if (size != lastSize)
            out.Line("Creating the image: " + Megabytes(size));
        lastSize = size;
    };
    const bool built = RunToVerdict(
        prompter, [&] { form.JvXPButton1Click(); }, form.Build.JvThreadCreateISO, buildProgress);
    // Both the worker's verdict and the image on disk are needed for success.
    if (!built || !FileExists(image))
        return finish(UnattendedStep::CreateIso);
    out.Line("Created " + image + " (" + std::to_string(FileSizeOf(image).value_or(0)) +
             " bytes).");

    if (request.burn) {
        step("Burn " + image);
        // This page is enabled only when cdrecord.exe was found at start-up.
        if (!form.JvWizardInteriorPage7.Enabled())
            return finish(UnattendedStep::Burn, "cdrecord.exe is not beside the program.");
        form.JvWizard1.Next(); // the bus scan, as Next on the build page runs it
        // If Next did not reach the burn page, the bus scan or the page change failed.
        if (form.JvWizard1.ActivePage() != &form.JvWizardInteriorPage7)
            return finish(UnattendedStep::Burn);
        const int chosen = form.Burn.JvComboBoxDevice.ItemIndex();
        // The device chosen after the scan must match the project's recorder exactly; a project
        // with no recorder fails here.
        if (project.recorder.empty() || chosen < 0 ||
            form.Burn.JvComboBoxDevice.Item(chosen) != project.recorder)
            return finish(UnattendedStep::Burn,
                          "The project's recorder \"" + project.recorder + "\" was not found.");
        if (!RunToVerdict(prompter, [&] { form.JvXPButtonBurnClick(); }, form.Burn.JvThreadBurnISO,
                          {}))
            return finish(UnattendedStep::Burn);
    }

    if (request.stickDrive != '\0') {
        step("Make the stick on " + std::string(1, request.stickDrive) + ":");
        if (!form.JvWizardInteriorPage9.Enabled())
            return finish(UnattendedStep::Stick, "syslinux.exe is not beside the program.");
        form.JvWizard1.SetActivePage(form.JvWizardInteriorPage9);
        // The drive list is read again so a stick plugged in after start-up is offered.
        form.Usb.JvDriveComboUSB.Refresh();
        if (!form.Usb.JvDriveComboUSB.SetDrive(request.stickDrive))
            return finish(UnattendedStep::Stick,
                          "The stick drive " + std::string(1, request.stickDrive) +
                              ": is not offered (not there, or a drive that is never written).");
        // The format dialog would wait for a user: under Wine the stick is emptied as that
        // dialog's Start empties it; the system's dialog on Windows cannot be answered.
        if (!RunningUnderWine())
            return finish(UnattendedStep::Stick,
                          "An unattended run cannot answer the system's format dialog; please "
                          "make the stick in the wizard.");
        // Set just before the press, so only this run's format dialog is answered.
        prompter.formatDrive = request.stickDrive;
        if (!RunToVerdict(prompter, [&] { form.JvXPButtonCreateUSBClick(); },
                          form.Usb.JvThreadCreateUSB, {}))
            return finish(UnattendedStep::Stick);
    }
    return finish(UnattendedStep::Done);
}

} // namespace kelvra::razoviv
