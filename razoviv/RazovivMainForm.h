#pragma once
// The wizard's main window: its state, components and event handlers. One class, defined
// across the subsystem folders.
#include "common/Handle.h"
#include "razoviv/build/BuildPage.h"
#include "razoviv/build/CreateIsoRules.h"
#include "razoviv/build/TestBoot.h"
#include "razoviv/burn/BurnPage.h"
#include "razoviv/customise/BootOptionsPage.h"
#include "razoviv/customise/ModulesPages.h"
#include "razoviv/customise/SizeFitRules.h"
#include "razoviv/project/ProjectFileRules.h"
#include "razoviv/shell/ShellPages.h"
#include "razoviv/source/DistroKind.h"
#include "razoviv/source/SourcePage.h"
#include "razoviv/source/SourceTypeRules.h"
#include "razoviv/usb/UsbPage.h"
#include "ui/Form.h"
#include "ui/LinkLabel.h"
#include "ui/LogView.h"
#include "ui/StatusBar.h"
#include "ui/Wizard.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace kelvra::razoviv {

enum TSourceMode : std::uint8_t { smFileDisk = 0, smDaemonTools = 1, smCdRom = 2 };
enum TLogMode : std::uint8_t { lmOpen = 0, lmClose = 1, lmPoll = 2 };

// What the process was started with; tests lay out a program folder of their own.
struct StartupEnvironment {
    std::string programPath;            // full path of the running executable
    std::vector<std::string> arguments; // command-line arguments after the program name
};

class TMainForm : public ui::Form {
  public:
    explicit TMainForm(StartupEnvironment environment);
    ~TMainForm() override;

    // Creates the window hidden and runs FormCreate. False: the start-up failure was reported
    // and the program must end without showing the window. With laterPages only the first
    // page's controls are made here; the other pages follow just after the window's first
    // paint, or at once when something needs them (EnsurePages).
    bool Initialize(bool laterPages = false);
    // Makes the controls of the pages that have none yet, and shows on them what start-up
    // found. Everything that reads or fills another page than the first calls it first.
    void EnsurePages();

    // What the close request ends: the processes that this wizard's runs started (and what
    // those started), then this program. Tests replace both so that closing the wizard does
    // not end the test process.
    std::function<void()> EndStartedProcesses;
    std::function<void()> EndProgram;

    // ---- state (all zero, false or empty when the form is created)
    kelvra::Handle LogHandle;
    std::int32_t LogSize = 0;
    TDistroKind DistroKind = dkNone;
    TSourceMode SourceMode = smFileDisk;
    bool IsWinNT = false;
    std::int32_t BuildPercent = 0;
    char MountDrive = '\0';
    char SourceDrive = '\0';
    bool ImageMounted = false;
    std::int32_t MountAttempts = 0;
    bool HasCdrecord = false;
    bool HasSyslinux = false;
    char SystemDrive = '\0';
    std::string WorkDir, WorkRootCopyDir, CreateIsoBatchFile, CreateIsoLogFile, CreateUsbBatchFile,
        CreateUsbLogFile, BurnIsoBatchFile, BurnIsoLogFile, ScanBusBatchFile, ScanBusLogFile,
        BootConfigFile, BootConfigTempFile, DaemonToolsExe, ExcludeListFile, IncludeListFile;
    std::string XcopyExe;
    std::string WebconfigPassword;
    std::string RootPassword;
    std::string OriginalAppendLine;
    // The source whose boot options filled the "Modify boot options" page (mode, image or
    // drive, append line); empty before the first preset.
    std::string PresetSourceKey;
    std::string RootCopyDialogDir;
    bool RootCopyPresent = false;

    // The program folder, with a trailing backslash.
    const std::string& ProgramFolder() const { return programFolder_; }
    // The first argument was the expert switch: the USB list offers fixed drives too.
    bool ExpertMode() const { return expertMode_; }
    // Where the local browser of the "Add modules" page starts: the drive of the program and
    // the user's documents folder, read with the later pages.
    char LocalBrowserDrive() const { return localBrowserDrive_; }
    const std::string& LocalBrowserFolder() const { return localBrowserFolder_; }

    // ---- start-up (shell/Startup.cpp)
    void FormCreate();
    bool PrepareWorkspace();
    void UpdateSourceChoices(bool enable);
    // Start-up work that needs the shell (special folders, the boot loader's copy), done with
    // the later pages.
    void ShellStartup();
    // The FileDisk driver and program are there: the ISO-FileDisk source type can be offered.
    bool FileDiskOffered() const;
    // The mounting tools that are there; the FileDisk driver is looked for at the given path.
    MountTools FoundMountTools(const std::string& fileDiskDriver) const;
    char FindFreeDriveLetter();

    // ---- source: type, drives, mounting (source/)
    // Next on "Select source": stays without a usable source, else prepares the module pages.
    void JvWizardInteriorPage2NextButtonClick(bool& stop);
    void JvRadioGroupModeClick();
    void DetectDistroKind(char drive);
    // The mount request, as a press of Mount runs it.
    void JvXPButtonMountClick();
    void JvXPButtonUMountClick();
    void JvXPButtonuMountAllClick();
    // Before the image field's file dialog opens.
    void JvFilenameEditISOFilenameButtonClick();
    // Mounts the image at the drive with the tool of SourceMode. FileDisk takes the next free
    // letter when the drive is in use, and the image counts as mounted (at MountDrive, also
    // SourceDrive) only when the drive shows it.
    void MountImage(char drive, const std::string& imagePath);
    // Unmounts with the tool of SourceMode; the drive '*' stands for every image. FileDisk is
    // asked only for the drive this wizard mounted.
    void UnmountImage(char drive);

    // ---- customise: module lists and gauge (customise/)
    // The expected size of the new image, in bytes.
    std::int64_t EstimateImageSize();
    // The gauge shows the estimate in whole MB; the line beside it, and the one on "Remove
    // modules", what it fits.
    void UpdateSizeGauge();
    void ShowSizeFits(std::int64_t estimate);
    // The stick selected on the stick page with its size, when one is selected and readable.
    std::optional<StickTarget> ChosenStickTarget();
    // Start-up: the local browser of "Add modules" on its drive and folder.
    void ShowLocalBrowserAtStart();
    void JvXPButtonAddClick();
    // Adds the files to the list as Add does: each once, only files that are there, and only
    // names the new image can hold (a refusal is told); the gauge follows.
    void AddFilesToList(ui::ListBox& list, const std::vector<std::string>& paths);
    // Files dropped on a list: those that the view's mask admits are added.
    void FilesDroppedOnList(ui::ListBox& list, const std::vector<std::string>& paths);
    // The folder typed or pasted above the local browser, at Enter (told is false) or when
    // the field is left (told: a missing folder already reported is not reported again).
    void EditFolderPathTaken(bool told);
    void ShowFolderInPathField();
    void JvFileListBox2DblClick();
    void JvXPButtonOopsAddClick();
    void JvListBoxModulesDblClick();
    void JvListBoxOptionalDblClick();
    void JvListBoxExtraDblClick();
    void JvXPButtonRemoveClick();
    void JvFileListBox1DblClick();
    void JvXPButtonOopsRemoveClick();
    void JvListBox1DblClick();
    void JvFileListBox2Change();
    void JvFileListBox1Change();
    void JvPageControl1Change();
    void JvDirectoryListBox1Change();
    void LMDProgressFill1MouseMove();

    // ---- customise: boot options, root copy, wallpaper, passwords (customise/)
    // false: rewrites BootConfigFile with the chosen options; true: writes the stick's
    // syslinux.cfg.
    void WriteBootConfig(bool usb);
    // The stick's form: target's syslinux.cfg from the isolinux.cfg at source's root.
    void WriteUsbBootConfig(char sourceDrive, char targetDrive);
    // Copies drive's isolinux.cfg into the workspace and reads its last append line.
    bool LoadBootConfig(char drive);
    std::string BuildBootOptions();
    void JvWizardInteriorPage4NextButtonClick(bool& stop);
    void JvWizardInteriorPage5NextButtonClick(bool& stop);
    void CheckBoxAskClick();
    void CheckBoxWebconfigPasswordClick();
    void CheckBoxRootPasswordAskClick();
    void CheckBoxRootPassWordClick();
    // A folder and everything below it, by the shell; true for the shell's results 0 and 7.
    bool ShellCopyFiles(const std::string& source, const std::string& target);
    bool CopyOriginalRootCopy(char drive);
    void JvDirectoryRootCopyBeforeDialog();
    void JvDirectoryRootCopyChange();
    void JvFilenameEditWallpaperAfterDialog();
    // The drive whose root holds the source tree, by SourceMode.
    char SourceTreeDrive();
    // Removes the workspace's files that hold a password (the wizard ends).
    void RemoveWorkspaceSecrets();
    TWebconfigPasswordForm WebconfigPasswordForm;

    // ---- build: the image build run (build/)
    // The log follower of every long run: lmOpen before the worker starts, lmPoll from the
    // timer, lmClose in the finish handler.
    void ShowLogFile(const std::string& logFile, ui::LogView& view, TLogMode mode);
    std::int64_t FileSizeOf(const std::string& path);
    void JvComboEditNewISONameChange();
    void JvComboEditNewISONameButtonClick();
    void JvXPButton1Click(); // Create ISO
    void JvThreadCreateISOExecute();
    void JvTimerCreateISOTimer();
    void LookAtBuild();
    ui::RunMeasure MeasureBuild();
    std::string ChecksumNote(const std::string& image);
    void JvThreadCreateISOFinish();
    void JvWizardInteriorPage6NextButtonClick(bool& stop);
    // Entering the page: Next waits for a build.
    void BuildPageEntered();
    // The build's inputs, taken on the UI thread when Create ISO starts a run; the worker
    // reads only this copy.
    CreateIsoSnapshot TakeCreateIsoSnapshot();
    CreateIsoSnapshot CreateIsoInputs;
    // Fills the lists and options of the earlier pages into a snapshot: ReadEarlierPages,
    // unless a test puts its own choices there.
    std::function<void(CreateIsoSnapshot&)> ReadBuildInputs;
    void ReadEarlierPages(CreateIsoSnapshot& s);
    // The new name is the source image (by the file system's rules) or lies on the source's
    // drive.
    bool NewImageIsTheSource(const std::string& name);
    // Removes the run's part image; toolsJustEnded: a tool ended a moment ago may still make it.
    void RemovePartImage(const std::string& part, bool toolsJustEnded);
    // The close request, after the tools have ended: a running build's part image goes.
    void DiscardRunningBuild();

    // ---- build: test boot of the new image (build/TestBoot.cpp)
    // After a build: the image it made (empty: none, or a build runs), and whether it is
    // hybrid; enables the buttons and sets their hints.
    void TestBootImageBuilt(const std::string& image, bool hybrid);
    // Starts QEMU on the image, from its CD drive or (stick) as a USB disk.
    void TestBootClick(bool stick);
    void TimerTestBootTimer();
    TestBootState TestBoot;

    // ---- burn: recorders and the burn run (burn/)
    // Scans for recorders and adds them to the recorder list; true when one was found.
    bool FillRecorderList();
    void WriteScanBusBatch(const std::string& batchFile);
    void WriteBurnIsoBatch(const std::string& batchFile);
    // Enables or disables the recorder list and the burn controls together.
    void EnableRecorderControls(bool enable);
    void JvXPButtonBurnClick();
    void JvThreadBurnISOExecute();
    void JvTimerBurnISOTimer();
    void VerifyBurnedDisc();
    void JvThreadBurnISOFinish();
    // "Burn this ISO" on the source page.
    void JvXPButtonBurnThisISOClick();
    // How long the bus scan may run, in seconds.
    std::int32_t ScanBusTimeLimit = 30;
    // The cdrecord commands of the BurnISO.bat being run; the verdict expects a status of each.
    int BurnCommandCount = 0;
    // Set once the user has confirmed the close request: a run that ends while the tools are
    // being stopped shows no verdict, which would hold the closing program in a message box.
    bool Closing = false;

    // ---- usb: the stick run (usb/)
    void JvDriveComboUSBChange();
    // Next of the burn page, the page before the stick page; never stops the move.
    void JvWizardInteriorPage7NextButtonClick(bool& stop);
    // "USB Stick" of the source page: straight to the stick page with the source image.
    void JvXPButtonISOToUSBClick();
    void JvXPButtonCreateUSBClick();
    void WriteCreateUsbBatch(const std::string& path);
    void JvThreadCreateUSBExecute();
    void JvTimerCreateUSBTimer();
    void VerifyStick();
    static std::uint64_t UsedBytesOn(char drive);
    void JvThreadCreateUSBFinish();
    // Drives the stick page never offers or formats, even with -EXPERT: the system's, the
    // program's, the workspace's and the images' drives, and under Wine the Unix root or home.
    bool IsKeptStickTarget(char letter);
    // Mounts the image that Create USB Stick copies, with the source's tool (with a CD source,
    // FileDisk or Daemon Tools where present); the drive that holds its tree, or NUL after a
    // message. Nothing has touched the stick by then.
    char MountStickImage(const std::string& image);
    // When a stick run ends or stops: the source that "Select source" shows is mounted again,
    // and what the run mounted is gone.
    void RestoreSourceAfterStick();
    // The close request: an image that the stick run mounted for a CD source goes too.
    void ReleaseStickMount();
    // What the stick run's mount changed, for RestoreSourceAfterStick.
    struct StickMountState {
        bool active = false;
        TSourceMode tool = smFileDisk;
        char drive = '\0';          // where the stick's image was mounted
        char sourceDrive = '\0';    // SourceDrive before
        bool sourceMounted = false; // ImageMounted before
        std::string image;
    } StickMount;

    // ---- project: saved editions (project/)
    // Every choice of the pages, passwords left out.
    Project ReadProjectFromPages();
    // What opening a project did: it stopped at a step (named, after a message), and which of
    // its entries are no longer there and were left out.
    struct ProjectOpening {
        std::string failedStep; // empty: every page was filled
        std::vector<std::string> missing;
    };
    // Fills every page as the user would, from the source's mount to the build page.
    // Unattended: the passwords come from KELVRA_ROOT_PASSWORD and KELVRA_WEBCONFIG_PASSWORD.
    ProjectOpening ApplyProject(const Project& project, bool unattended);
    // Reads and applies the file; problems and left-out entries are shown in one message.
    bool OpenProject(const std::string& path);
    void JvXPButtonSaveProjectClick();
    void JvXPButtonOpenProjectClick();
    // The last answer to Replace/Merge of the root copy question.
    bool RootCopyMerge = true;
    // The recorder a project names, chosen once the bus scan has listed it.
    std::string ProjectRecorder;
    void SelectProjectRecorder();
    ui::Button JvXPButtonSaveProject, JvXPButtonOpenProject;

    // ---- components. The frame: status bar, wizard, web link.
    ui::StatusBar JvStatusBar1;
    ui::Wizard JvWizard1;
    ui::LinkLabel LMDSimpleLabelWWW;
    // The pages in wizard order: the USB page (9) comes before the last page (8).
    ui::WizardPage JvWizardInteriorPage1, JvWizardInteriorPage2, JvWizardInteriorPage3,
        JvWizardInteriorPage4, JvWizardInteriorPage5, JvWizardInteriorPage6, JvWizardInteriorPage7,
        JvWizardInteriorPage9, JvWizardInteriorPage8;
    // Each page's controls, by page.
    WelcomePage Welcome;             // 1 "Welcome"
    SourcePage Source;               // 2 "Select source"
    AddModulesPage AddModules;       // 3 "Add modules"
    RemoveModulesPage RemoveModules; // 4 "Remove modules"
    BootOptionsPage BootOptions;     // 5 "Modify boot options"
    BuildPage Build;                 // 6 "Create Kelvra"
    BurnPage Burn;                   // 7 "Burn Kelvra"
    UsbPage Usb;                     // 9 "Create Kelvra stick"
    BootPage Last;                   // 8 "Boot Kelvra"

    // ---- handlers of the wizard frame (shell/Navigation.cpp)
    void JvWizard1ActivePageChanged();
    void FormShow();
    void ShowHintInStatusBar(const std::string& hint);
    void JvWizardInteriorPage1NextButtonClick(bool& stop);
    void JvWizardInteriorPage8FinishButtonClick();
    void JvWizard1CancelButtonClick();
    void FormCloseQuery(bool& canClose);

  protected:
    void OnCloseQuery(bool& canClose) override { FormCloseQuery(canClose); }
    void OnShow() override { FormShow(); }
    // Enter is the page's default button, Escape the close request.
    void OnEnterKey() override { JvWizard1.PressDefault(); }
    void OnEscapeKey() override { JvWizard1CancelButtonClick(); }
    void FocusFirstInput() override { JvWizard1.FocusActivePage(); }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    // Builds the window and its components (RazovivMainForm.cpp), each page's controls by
    // the create function in that page's subsystem folder.
    void CreateComponents();
    void CreateWelcomePage();     // shell/ShellPages.cpp
    void CreateLastPage();        // shell/ShellPages.cpp
    void CreateSourcePage();      // source/SourcePage.cpp
    void CreateModulesPages();    // customise/ModulesPages.cpp
    void CreateBootOptionsPage(); // customise/BootOptionsPage.cpp
    void CreateBuildPage();       // build/BuildPage.cpp
    void CreateTestBootButtons(); // build/TestBoot.cpp (build page and last page)
    void CreateBurnPage();        // burn/BurnPage.cpp
    void CreateUsbPage();         // usb/UsbPage.cpp
    void CreateProjectButtons();  // project/Project.cpp
    static constexpr UINT_PTR kLaterPagesTimer = 1;

    StartupEnvironment environment_;
    std::string programFolder_;
    bool expertMode_ = false;
    char localBrowserDrive_ = '\0';
    std::string localBrowserFolder_;
    std::string refusedFolder_; // the missing folder reported last by the path field
    bool startupFailed_ = false;
    bool pagesMade_ = false;
    std::string bootLoaderCopy_;
    bool laterPages_ = false;
    // The last FileDisk mount made a drive that shows another image (NUL: it did not).
    char otherImageDrive_ = '\0';
};

} // namespace kelvra::razoviv
