// Saved editions on the wizard: Save project and Open project, and filling every page from a
// project as the user would have done it.
#include "razoviv/RazovivMainForm.h"

#include "common/Files.h"
#include "common/Handle.h"
#include "common/PathText.h"
#include "common/SystemError.h"
#include "common/Unicode.h"
#include "razoviv/customise/BootConfigRules.h"
#include "razoviv/customise/PasswordRules.h"
#include "razoviv/customise/RootCopyQuestion.h"
#include "razoviv/customise/RootCopyRules.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Prompt.h"

#include <stdexcept>

namespace kelvra::razoviv {

namespace {

// Two name|pattern pairs: Kelvra projects first, then all files.
constexpr const char* kProjectFilter = "Kelvra projects (*.kelvra)|*.kelvra|All files (*.*)|*.*";

// Answers the root copy question with the project's choice; everything else goes on to the
// prompts in use.
class RootCopyAnswer : public ui::Prompter {
  public:
    // The object becomes the current prompter when it is built and restores the earlier one when
    // it is destroyed, so it answers only while it is in scope.
    explicit RootCopyAnswer(bool merge) : next_(ui::Prompts()), merge_(merge) {
        ui::SetPrompter(this);
    }
    ~RootCopyAnswer() override { ui::SetPrompter(&next_); }
    RootCopyAnswer(const RootCopyAnswer&) = delete;
    RootCopyAnswer& operator=(const RootCopyAnswer&) = delete;

    int Message(HWND owner, const std::string& text, const std::string& caption,
                UINT flags) override {
        return next_.Message(owner, text, caption, flags);
    }
    std::optional<std::string> ChooseFile(HWND owner, const ui::FileDialogRequest& r) override {
        return next_.ChooseFile(owner, r);
    }
    std::optional<std::string> ChooseFolder(HWND owner, const std::string& title,
                                            const std::string& initialDir) override {
        return next_.ChooseFolder(owner, title, initialDir);
    }
    // The root copy question is answered from the project without calling show, so no box is
    // built: Merge if the project saved Merge, Replace otherwise. Every other kind, such as
    // "password", goes to the earlier prompter and is shown as usual.
    int Dialog(std::string_view kind, const std::function<int()>& show) override {
        if (kind == "rootcopy")
            return merge_ ? kRootCopyMerge : kRootCopyReplace;
        return next_.Dialog(kind, show);
    }

  private:
    // This holds a reference to the earlier prompter, which must outlive this object.
    ui::Prompter& next_;
    bool merge_;
};

std::optional<std::string> Environment(const wchar_t* name) {
    // The first call returns the buffer size including the terminating null, or 0 when the
    // variable is unset. The second returns the length without the null, so the resize drops it.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    std::string text = Narrow(value);
    // The wide copy holds a password and is wiped before it goes out of scope.
    SecureZeroMemory(value.data(), value.size() * sizeof(wchar_t));
    return text;
}

// Complete before it takes the name: an existing project is never left half written. The
// temporary file is a new one; a file of that name that is there already is left alone.
void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::string temp;
    Handle file;
    // Tries "path.kelvra-part", then "path.kelvra-part2" and so on up to 99. CREATE_NEW fails on
    // an existing name, and only that failure moves on to the next number; any other error ends
    // the search.
    for (int n = 1; n < 100 && !file; ++n) {
        temp = path + ".kelvra-part" + (n == 1 ? std::string() : std::to_string(n));
        file.reset(CreateFileW(Widen(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (!file)
        throw std::runtime_error("Couldn't write " + temp + ": " + SystemMessage(GetLastError()));
    DWORD written = 0;
    const bool complete = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                    &written, nullptr) &&
                          written == bytes.size();
    // The write's error is saved before the handle is closed, because closing may change the last
    // error.
    const DWORD error = GetLastError();
    file.reset();
    // The project takes its name only after every byte was written. MOVEFILE_WRITE_THROUGH makes
    // the move return only once it is flushed. On any failure the part file is deleted, and the
    // project already at path stays as it was.
    if (!complete || !MoveFileExW(Widen(temp).c_str(), Widen(path).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // A failed write reports its saved error, and a failed move reports the move's own error.
        const DWORD reason = complete ? GetLastError() : error;
        DeleteFileW(Widen(temp).c_str());
        throw std::runtime_error("Couldn't write " + path + ": " + SystemMessage(reason));
    }
}

// "X:\modules\a.xzm" → "modules\a.xzm": the image comes back at whatever letter is free.
std::string BelowRoot(const std::string& path) {
    // Only a path with a drive letter and more than three characters loses its first three. "X:\"
    // alone, relative paths and "\\server\..." paths stay whole.
    if (path.size() > 3 && path[1] == ':' && path[2] == '\\')
        return path.substr(3);
    return path;
}

// Each item goes on its own indented line, for the message boxes below. An empty list gives empty
// text.
std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += "\r\n    " + item;
    return text;
}

} // namespace

// Reads every setting from the pages' controls as they stand now, after making sure the pages
// exist.
Project TMainForm::ReadProjectFromPages() {
    EnsurePages();
    Project p;
    // A negative index from a group with nothing chosen becomes 0, the first source type.
    p.source = static_cast<ProjectSource>(std::max(0, Source.JvRadioGroupMode.ItemIndex()));
    p.image = Source.JvFilenameEditISOFilename.FileName();
    p.cdDrive = Source.JvDriveComboCDROM.Drive();
    p.modules = AddModules.JvListBoxModules.Items();
    p.optional = AddModules.JvListBoxOptional.Items();
    p.extra = AddModules.JvListBoxExtra.Items();
    // Removals are kept relative to the drive root. ApplyProject puts back the letter the source
    // is mounted at when the project is opened.
    for (const std::string& item : RemoveModules.JvListBox1.Items())
        p.removals.push_back(BelowRoot(item));
    const BootOptionsPage& b = BootOptions;
    p.xorg = std::max(0, b.JvRadioGroupXOrg.ItemIndex());
    // Options follow the order of kPlainOptions. An option without a box, or with an unchecked
    // box, is left out.
    for (const PlainOption& option : kPlainOptions)
        for (const PlainOptionBox& row : PlainOptionBoxes())
            if (row.word == option.word && (b.*row.box).Checked())
                p.options.emplace_back(option.word);
    // Ask wins when both boxes are checked. Only the choice is recorded here, never the password
    // text.
    auto choice = [](const ui::CheckBox& ask, const ui::CheckBox& password) {
        return ask.Checked()        ? PasswordChoice::Ask
               : password.Checked() ? PasswordChoice::TypedNow
                                    : PasswordChoice::None;
    };
    p.webconfig = choice(b.CheckBoxAsk, b.CheckBoxWebconfigPassword);
    p.root = choice(b.CheckBoxRootPasswordAsk, b.CheckBoxRootPassWord);
    p.custom = b.JvEditCustom.Text();
    p.rootCopyFolder = b.JvDirectoryRootCopy.Folder();
    p.rootCopyMerge = RootCopyMerge;
    p.wallpaper = b.JvFilenameEditWallpaper.FileName();
    p.newImage = Build.JvComboEditNewISOName.FileName();
    const int recorder = Burn.JvComboBoxDevice.ItemIndex();
    // With no recorder chosen on the page, a project's recorder still waiting in ProjectRecorder
    // is saved, so it is not lost.
    p.recorder = recorder >= 0 ? Burn.JvComboBoxDevice.Item(recorder) : ProjectRecorder;
    const int speed = Burn.JvComboBoxSpeed.ItemIndex();
    p.speed = speed >= 0 ? Burn.JvComboBoxSpeed.Item(speed) : "MAX";
    // Item 1 means on. Any other index, including nothing chosen, means off.
    p.burnFree = Burn.JvRadioGroupBurnFree.ItemIndex() == 1;
    p.overburn = Burn.JvRadioGroupOverburn.ItemIndex() == 1;
    p.erase = Burn.JvCheckBoxErase.Checked();
    p.verify = Burn.verify.Checked();
    p.stickDrive = Usb.JvDriveComboUSB.Drive();
    p.stickVerify = Usb.verify.Checked();
    return p;
}

// Looks for the project's recorder by exact text. With no match, ProjectRecorder stays set, so a
// later call can still find it.
void TMainForm::SelectProjectRecorder() {
    if (ProjectRecorder.empty())
        return;
    ui::ComboBox& list = Burn.JvComboBoxDevice;
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Item(i) == ProjectRecorder) {
            list.SetItemIndex(i);
            // Chosen once: the user's own choice on the page holds from now on.
            ProjectRecorder.clear();
            return;
        }
    }
}

// Fills the wizard page by page with the same handlers and Next calls a user would make, so each
// page's checks and side effects run. It stops at the first page Next does not reach and names
// that step in failedStep. Entries that have gone are collected in missing and do not stop it.
TMainForm::ProjectOpening TMainForm::ApplyProject(const Project& p, bool unattended) {
    EnsurePages();
    ProjectOpening result;
    auto missing = [&result](const std::string& what) { result.missing.push_back(what); };
    // The returned copy carries every missing entry collected up to that point.
    auto stop = [&result](const char* step) {
        result.failedStep = step;
        return result;
    };

    // ---- the source, mounted as Next on "Select source" does it.
    JvWizard1.SetActivePage(JvWizardInteriorPage2);
    // ProjectSource's values are used directly as the radio item index.
    const int item = static_cast<int>(p.source);
    if (!Source.JvRadioGroupMode.ItemEnabled(item)) {
        ui::ShowMessage(Handle(),
                        "The project's source type is not available here: its mount tool is "
                        "missing.",
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        return stop("mount");
    }
    const bool fromDisc = p.source == ProjectSource::Cd;
    const std::string image = fromDisc ? std::string() : p.image;
    // Another image than the one mounted now: that one goes first.
    if (ImageMounted && (Source.JvRadioGroupMode.ItemIndex() != item ||
                         Source.JvFilenameEditISOFilename.FileName() != image))
        JvXPButtonUMountClick();
    Source.JvRadioGroupMode.SetItemIndex(item);
    JvRadioGroupModeClick(); // also when the item was chosen already
    if (fromDisc) {
        Source.JvDriveComboCDROM.Refresh();
        // SetDrive fails when the drive is not in the refreshed list. A drive letter of '\0' is
        // reported as '?'.
        if (!Source.JvDriveComboCDROM.SetDrive(p.cdDrive)) {
            missing("the CD drive " + std::string(1, p.cdDrive ? p.cdDrive : '?') + ":");
            return stop("mount");
        }
    } else {
        if (image.empty() || !FileExists(image)) {
            missing("the source image " + image);
            return stop("mount");
        }
        Source.JvFilenameEditISOFilename.SetFileName(image);
    }
    // Next does the mounting. If the wizard stays on the source page, the mount was refused or
    // failed.
    JvWizard1.Next();
    if (JvWizard1.ActivePage() != &JvWizardInteriorPage3)
        return stop("mount");

    // ---- the lists. What the project adds replaces what the pages held.
    JvStatusBar1.SetSimpleTextNow("Reading the project's module lists...");
    for (auto [list, items] : {std::pair{&AddModules.JvListBoxModules, &p.modules},
                               std::pair{&AddModules.JvListBoxOptional, &p.optional},
                               std::pair{&AddModules.JvListBoxExtra, &p.extra}}) {
        // Each list is emptied from the end and then filled only with files that exist. Three
        // modules with one deleted give two entries and one missing line.
        while (list->Count() > 0)
            list->Delete(list->Count() - 1);
        for (const std::string& path : *items) {
            if (FileExists(path))
                list->Add(path);
            else
                missing(path);
        }
    }
    AddModules.JvDirectoryListBox2.Update();
    // The gauge and the fit line then reflect the new lists.
    UpdateSizeGauge();
    JvWizard1.Next();
    if (JvWizard1.ActivePage() != &JvWizardInteriorPage4)
        return stop("lists");
    ui::ListBox& removals = RemoveModules.JvListBox1;
    while (removals.Count() > 0)
        removals.Delete(removals.Count() - 1);
    // Removals are rebuilt on the current source drive. With no drive, every removal counts as
    // missing.
    const char drive = SourceTreeDrive();
    for (const std::string& relative : p.removals) {
        const std::string path = std::string(1, drive) + ":\\" + relative;
        if (drive != '\0' && FileExists(path))
            removals.Add(path);
        else
            missing(relative + " (on the source image)");
    }
    RemoveModules.JvDirectoryListBox1.Update();

    // ---- the boot configuration: read from the source, then the project's options.
    JvWizard1.Next();
    if (JvWizard1.ActivePage() != &JvWizardInteriorPage5)
        return stop("boot configuration");
    BootOptionsPage& b = BootOptions;
    b.JvRadioGroupXOrg.SetItemIndex(p.xorg);
    // Each box is checked exactly when its word is among the project's options.
    for (const PlainOptionBox& row : PlainOptionBoxes())
        (b.*row.box)
            .SetChecked(std::find(p.options.begin(), p.options.end(), row.word) != p.options.end());
    struct Group {
        PasswordChoice choice;
        ui::CheckBox& ask;
        ui::CheckBox& password;
        std::string& stored;
        const wchar_t* variable;
        const char* name;
        std::int32_t minLength;
    };
    for (const Group& g :
         {Group{p.webconfig, b.CheckBoxAsk, b.CheckBoxWebconfigPassword, WebconfigPassword,
                L"KELVRA_WEBCONFIG_PASSWORD", "KELVRA_WEBCONFIG_PASSWORD",
                kWebconfigMinPasswordLength},
          Group{p.root, b.CheckBoxRootPasswordAsk, b.CheckBoxRootPassWord, RootPassword,
                L"KELVRA_ROOT_PASSWORD", "KELVRA_ROOT_PASSWORD", kRootMinPasswordLength}}) {
        // Nothing chosen first, whatever the image's preset held; an empty field lets the
        // boxes' reactions free both boxes again.
        SecureZeroMemory(g.stored.data(), g.stored.size());
        g.stored.clear();
        // stored is empty first, so unchecking the password box only resets the dialog and frees
        // the ask box. It shows no dialog.
        g.password.SetChecked(false);
        // Unchecking ask forgets any password and unchecks the password box again.
        g.ask.SetChecked(false);
        g.ask.SetEnabled(true);
        g.password.SetEnabled(true);
        if (g.choice == PasswordChoice::Ask) {
            // Checking ask makes its reaction forget the password and disable the password box.
            g.ask.SetChecked(true);
        } else if (g.choice == PasswordChoice::TypedNow) {
            if (unattended) {
                // In an unattended run the password comes from the named environment variable,
                // never from the project file. Otherwise, checking the box below makes its
                // reaction show the password dialog, and a cancelled dialog leaves the box
                // unchecked.
                std::optional<std::string> value = Environment(g.variable);
                // The value is passed as both entries, so only refused characters, emptiness and
                // length count. A nine-character webconfig value fails the minimum of 10.
                if (!value || PasswordTextRefused(*value) ||
                    !PasswordAcceptable(*value, *value, g.minLength)) {
                    ui::ShowMessage(Handle(),
                                    std::string("The project has a password typed now, but ") +
                                        g.name +
                                        (value ? " does not hold an acceptable one (at least " +
                                                     std::to_string(g.minLength) +
                                                     " characters, no blanks or control "
                                                     "characters)."
                                               : " is not set."),
                                    std::string(kMessageCaption), MB_OK | MB_ICONERROR);
                    // A refused value is wiped before it is dropped.
                    if (value)
                        SecureZeroMemory(value->data(), value->size());
                    return stop("boot configuration");
                }
                // Stored before the box is checked: its reaction then shows no dialog.
                g.stored = std::move(*value);
                // With stored not empty, the box's reaction returns at once, so the ask box is
                // disabled here by hand, as the dialog's OK path does.
                g.password.SetChecked(true);
                g.ask.SetEnabled(false);
            } else {
                // The password is asked for again, as a click on the box asks it.
                g.password.SetChecked(true);
            }
        }
    }
    b.JvEditCustom.SetText(p.custom);
    if (!p.rootCopyFolder.empty()) {
        if (FolderExists(p.rootCopyFolder)) {
            // The answer is in force only during SetFolder, whose change handler may ask the root
            // copy question. The project's Replace or Merge answers it, and the destructor
            // restores the earlier prompter.
            RootCopyAnswer answer(p.rootCopyMerge);
            b.JvDirectoryRootCopy.SetFolder(p.rootCopyFolder);
        } else {
            missing("the root copy folder " + p.rootCopyFolder);
        }
    }
    // After the root copy, whose change empties the wallpaper field.
    if (!p.wallpaper.empty()) {
        if (FileExists(p.wallpaper)) {
            b.JvFilenameEditWallpaper.SetFileName(p.wallpaper);
            // As after a pick by the user, the workspace's wallpaper files are deleted so that the
            // chosen picture stands in for them.
            JvFilenameEditWallpaperAfterDialog();
        } else {
            missing("the wallpaper " + p.wallpaper);
        }
    }
    JvWizard1.Next();
    if (JvWizard1.ActivePage() != &JvWizardInteriorPage6)
        return stop("boot configuration");

    // ---- the build, burn and stick pages' settings.
    if (!p.newImage.empty())
        Build.JvComboEditNewISOName.SetFileName(p.newImage);
    // The last item equal to the saved speed wins. No match leaves -1, nothing chosen, which a
    // later save writes as "MAX".
    int speed = -1;
    for (int i = 0; i < Burn.JvComboBoxSpeed.Count(); ++i)
        if (Burn.JvComboBoxSpeed.Item(i) == p.speed)
            speed = i;
    Burn.JvComboBoxSpeed.SetItemIndex(speed);
    Burn.JvRadioGroupBurnFree.SetItemIndex(p.burnFree ? 1 : 0);
    Burn.JvRadioGroupOverburn.SetItemIndex(p.overburn ? 1 : 0);
    Burn.JvCheckBoxErase.SetChecked(p.erase);
    Burn.verify.SetChecked(p.verify);
    ProjectRecorder = p.recorder;
    // A recorder not in the list yet stays pending in ProjectRecorder.
    SelectProjectRecorder();
    Usb.verify.SetChecked(p.stickVerify);
    if (p.stickDrive != '\0') {
        Usb.JvDriveComboUSB.Refresh();
        // A stick drive that is not there is reported only when the run is not unattended.
        if (!Usb.JvDriveComboUSB.SetDrive(p.stickDrive) && !unattended)
            missing("the stick drive " + std::string(1, p.stickDrive) + ":");
    }
    // An empty failedStep means every page was reached, even if some entries were missing.
    return result;
}

bool TMainForm::OpenProject(const std::string& path) {
    EnsurePages();
    const std::string caption(kMessageCaption);
    // Opening is refused while a build, burn or stick thread runs, because applying a project
    // changes pages and may unmount the source.
    if (Build.JvThreadCreateISO.Running() || Burn.JvThreadBurnISO.Running() ||
        Usb.JvThreadCreateUSB.Running()) {
        ui::ShowMessage(Handle(), "Please wait until the run has ended before opening a project.",
                        caption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    std::optional<std::string> text = ReadFileBytes(path);
    if (!text) {
        ui::ShowMessage(Handle(), "Couldn't read " + path + ": " + SystemMessage(GetLastError()),
                        caption, MB_OK | MB_ICONERROR);
        return false;
    }
    const ProjectReading reading = ParseProject(*text);
    // A project that cannot be parsed changes nothing, because the pages are touched only after
    // the whole project was read.
    if (!reading.project) {
        ui::ShowMessage(Handle(),
                        path + " is not a project that can be opened.\r\n" + reading.error +
                            "\r\nNothing was changed.",
                        caption, MB_OK | MB_ICONERROR);
        return false;
    }
    // Not unattended, so a password typed now is asked for again through the dialog.
    const ProjectOpening opening = ApplyProject(*reading.project, false);
    std::string notes;
    // Unknown keys and missing entries are gathered into one warning, shown after the pages are
    // filled.
    if (!reading.ignoredKeys.empty())
        notes += "This project was saved by a later version. These settings are not known here "
                 "and were left out:" +
                 Listed(reading.ignoredKeys) + "\r\n";
    if (!opening.missing.empty())
        notes += "These entries of the project are no longer there and were left out:" +
                 Listed(opening.missing) + "\r\n";
    if (!notes.empty())
        ui::ShowMessage(Handle(), notes, caption, MB_OK | MB_ICONWARNING);
    JvStatusBar1.SetSimpleText(opening.failedStep.empty()
                                   ? "Project " + FileNameOf(path) + " opened."
                                   : "Project " + FileNameOf(path) + ": stopped at the " +
                                         opening.failedStep + " step.");
    // True only when every step was reached.
    return opening.failedStep.empty();
}

void TMainForm::JvXPButtonOpenProjectClick() {
    ui::FileDialogRequest request;
    request.title = "Open project";
    request.filter = kProjectFilter;
    request.defaultExt = "kelvra";
    if (std::optional<std::string> chosen = ui::Prompts().ChooseFile(Handle(), request))
        OpenProject(*chosen);
}

void TMainForm::JvXPButtonSaveProjectClick() {
    ui::FileDialogRequest request;
    request.title = "Save project";
    request.filter = kProjectFilter;
    request.defaultExt = "kelvra";
    request.save = true;
    const std::string image = Build.JvComboEditNewISOName.FileName();
    // The default name is the new image's folder and file name, with its last extension replaced
    // by the project extension: "D:\out\live.iso" gives "live" in "D:\out".
    if (!image.empty()) {
        request.initialDir = FolderOf(image);
        std::string name = FileNameOf(image);
        // rfind finds the last dot, so "a.b.iso" becomes "a.b".
        if (const size_t dot = name.rfind('.'); dot != std::string::npos)
            name.erase(dot);
        request.fileName = name + std::string(kProjectExtension);
    }
    std::optional<std::string> chosen = ui::Prompts().ChooseFile(Handle(), request);
    if (!chosen)
        return;
    // Any failure to write throws. The message shows its text, and the status bar is left
    // unchanged.
    try {
        WriteWholeFile(*chosen, WriteProject(ReadProjectFromPages()));
    } catch (const std::exception& e) {
        ui::ShowMessage(Handle(), e.what(), std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        return;
    }
    JvStatusBar1.SetSimpleText("Project saved in " + *chosen + ".");
}

void TMainForm::CreateProjectButtons() {
    // In the button bar, between the web link and Back: reachable from every page.
    const int top = JvWizard1.PageHeight() + (ui::Wizard::kButtonBarHeight - 25) / 2;
    JvXPButtonOpenProject.Create(JvWizard1.At(240, top, 100, 25), "&Open project...");
    JvXPButtonOpenProject.SetHint("Open a saved edition and fill every page from it");
    JvXPButtonOpenProject.OnClick = [this] { JvXPButtonOpenProjectClick(); };
    // It sits 100 wide plus a 6-pixel gap to the right of Open project.
    JvXPButtonSaveProject.Create(JvWizard1.At(346, top, 100, 25), "Sa&ve project...");
    JvXPButtonSaveProject.SetHint("Save the choices of every page (never the passwords)");
    JvXPButtonSaveProject.OnClick = [this] { JvXPButtonSaveProjectClick(); };
}

} // namespace kelvra::razoviv
