// The controls of the "Modify boot options" page, and the Next handlers of the pages that
// read and write the boot configuration.
#include "common/Unicode.h"
#include "razoviv/customise/BootConfigRules.h"
#include "razoviv/customise/CustomiseInternal.h"
#include "razoviv/shell/PageLayout.h"

#include <shlobj.h>

namespace kelvra::razoviv {

namespace {

constexpr const char* kXorgHint = "gui = xconf startx with default desktop\r\n"
                                  "guisafe = startx with default desktop\r\n"
                                  "guifast = xconf and fluxbox";
constexpr const char* kNoHotplugHint =
    "Disable almost all hardware autodetection in the case of hangups\r\n"
    "Your hardware won't be detected at all, you'll have to use \"pcimodules\"\r\n"
    "command after logging into Vrel and you'll have to try to modprobe\r\n"
    "all needed modules from the list manually";
constexpr const char* kNoHdHint =
    "Don't mount any harddisks at all. This boot option disables tohd,\r\n"
    "fromhd and all other boot options which require harddisks to be\r\n"
    "mounted.";
constexpr const char* kFloppyHint =
    "Enable floppy automounting during startup. This option also causes\r\n"
    "that settings saved by \"configsave\" command will be restored from\r\n"
    "the floppy diskette too.";
constexpr const char* kCustomHint =
    "Add a custom boot option here, e.g. quiet (shows no kernel messages) or an option "
    "that another live distribution knows, such as lang=de";
constexpr const char* kWallpaperHint =
    "The selected picture replaces the standard KDE or XFCE wallpaper of the Vrel editions";
constexpr const char* kRootCopyHint =
    "Select a folder with files that should be included in the ISO image \"rootcopy\" folder";

// Maps an option's group to the frame that holds its boxes. Boot leaves the switch and falls
// through to JvGroupBox7, so any value other than Cd or Hardware lands in the boot options frame.
ui::GroupBox& GroupBoxOf(BootOptionsPage& b, OptionGroup group) {
    switch (group) {
    case OptionGroup::Cd:
        return b.JvGroupBox6;
    case OptionGroup::Hardware:
        return b.JvGroupBox5;
    case OptionGroup::Boot:
        break;
    }
    return b.JvGroupBox7;
}

// Returns an empty string when the shell cannot report the desktop, and ProposedImageName then
// gets an empty folder.
std::string DesktopFolder() {
    wchar_t path[MAX_PATH]{};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path)))
        return {};
    return Narrow(path);
}

} // namespace

namespace {
// Display order within each frame, which differs from kPlainOptions (the option string's order).
// Every word must be in kPlainOptions, or IndexOf throws std::out_of_range while the page is
// created. The row counts fit the frames: seven hardware boxes end at 20 + 20·6 + 17 = 157 of 166,
// three boot boxes at 77 of 84, and the one CD box at 37 of 44.
const PlainOptionBox kPlainOptionBoxes[] = {
    {"nohotplug", &BootOptionsPage::CheckBoxNoHotplug, kNoHotplugHint},
    {"nodma", &BootOptionsPage::CheckBoxNoDMA, "Do not enable DMA for all CD-ROMs and disks"},
    {"noagp", &BootOptionsPage::CheckBoxNoAGP, "Skip agp hardware detection in the case of hangups"},
    {"nopcmcia", &BootOptionsPage::CheckBoxNoPCMCIA,
     "Skip PCMCIA hardware detection in the case of hangups"},
    {"nocd", &BootOptionsPage::CheckBoxNoCD, ""},
    {"nohd", &BootOptionsPage::CheckBoxNoHD, kNoHdHint},
    {"nosound", &BootOptionsPage::CheckBoxNoSound, "Mute sound."},
    {"copy2ram", &BootOptionsPage::CheckBoxCopyToRam, "Copy the CD to ram and run it from there. "},
    {"floppy", &BootOptionsPage::CheckBoxfloppy, kFloppyHint},
    {"debug", &BootOptionsPage::CheckBoxDebug, "Debug"},
    {"noguest", &BootOptionsPage::CheckBoxNoGuest, "Will disable guest user account"},
};
} // namespace

std::span<const PlainOptionBox> PlainOptionBoxes() {
    return kPlainOptionBoxes;
}

void TMainForm::CreateBootOptionsPage() {
    ui::WizardPage& page = JvWizardInteriorPage5;
    BootOptionsPage& b = BootOptions;
    const int top = kPageTop;

    // Four columns: Xorg; hardware; root password above webconfig; CD above boot options.
    b.JvRadioGroupXOrg.Create(page.At(kPageLeft, top, 100, 104), "Start &Xorg",
                              {"nogui", "gui", "guisafe", "guifast"}, 1);
    // The Xorg group starts at nogui; PresetBootOptions changes it once an append line from the
    // source has been read.
    b.JvRadioGroupXOrg.SetItemIndex(xoNoGui);
    b.JvRadioGroupXOrg.SetHint(kXorgHint);

    b.JvGroupBox5.Create(page.At(130, top, 110, 166), "Har&dware");

    b.JvGroupBox15.Create(page.At(246, top, 120, 64), "&Root password");
    b.CheckBoxRootPasswordAsk.Create(b.JvGroupBox15.At(10, 20, 104, 17), "ask");
    b.CheckBoxRootPasswordAsk.SetHint("Ask root password at boottime");
    b.CheckBoxRootPassWord.Create(b.JvGroupBox15.At(10, 40, 104, 17), "password");
    b.CheckBoxRootPassWord.SetHint("Define root password now");
    b.JvGroupBox8.Create(page.At(246, top + 70, 120, 64), "&Webconfig");
    b.CheckBoxAsk.Create(b.JvGroupBox8.At(10, 20, 104, 17), "ask");
    b.CheckBoxAsk.SetHint("Ask webconfig password at boottime");
    b.CheckBoxWebconfigPassword.Create(b.JvGroupBox8.At(10, 40, 104, 17), "password");
    b.CheckBoxWebconfigPassword.SetHint("Define webconfig password now");

    b.JvGroupBox6.Create(page.At(372, top, 133, 44), "&CD");
    b.JvGroupBox7.Create(page.At(372, top + 50, 133, 84), "Boot o&ptions");
    // Each plain option's box, captioned with its word, one below the other in its group.
    int filled[3] = {};
    for (const PlainOptionBox& row : kPlainOptionBoxes) {
        const OptionGroup group = kPlainOptions[PlainOptions::IndexOf(row.word)].group;
        int& n = filled[static_cast<int>(group)];
        // Both widths leave the same 6-pixel right margin after the 10-pixel indent: 110 − 10 − 94
        // = 6 for the hardware frame, and 133 − 10 − 117 = 6 for the CD and boot frames.
        const int width = group == OptionGroup::Hardware ? 94 : 117;
        ui::CheckBox& box = b.*row.box;
        box.Create(GroupBoxOf(b, group).At(10, 20 + 20 * n++, width, 17), std::string(row.word));
        box.SetHint(row.hint);
    }
    // Tab goes down each column, and a frame's mnemonic leads to its first box.
    std::vector<HWND> order;
    // Appends the handles that precede a column (here the frames and boxes stacked above it), then
    // the group's frame, then its boxes in display order. The frame comes right before its first
    // box, so its mnemonic lands there.
    auto column = [&](OptionGroup group, std::vector<HWND> before) {
        order.insert(order.end(), before.begin(), before.end());
        order.push_back(GroupBoxOf(b, group).Handle());
        for (const PlainOptionBox& row : kPlainOptionBoxes)
            if (kPlainOptions[PlainOptions::IndexOf(row.word)].group == group)
                order.push_back((b.*row.box).Handle());
    };
    column(OptionGroup::Hardware, {});
    // The password frames sit above the CD frame in the third column, so they are passed first.
    // The resulting order runs through hardware, root password, webconfig, CD and then the boot
    // options; the Xorg radio group is not in the list.
    column(OptionGroup::Cd, {b.JvGroupBox15.Handle(), b.CheckBoxRootPasswordAsk.Handle(),
                             b.CheckBoxRootPassWord.Handle(), b.JvGroupBox8.Handle(),
                             b.CheckBoxAsk.Handle(), b.CheckBoxWebconfigPassword.Handle()});
    column(OptionGroup::Boot, {});
    ui::SetTabOrder(order);

    // Below: custom options on the left, wallpaper and root copy on the right.
    const int lower = top + 176;
    b.JvGroupBox9.Create(page.At(kPageLeft, lower, 216, 52), "C&ustom bootoptions");
    b.JvEditCustom.Create(b.JvGroupBox9.At(10, 20, 196, 21));
    b.JvEditCustom.SetHint(kCustomHint);
    b.JvGroupBox16.Create(page.At(246, lower, 259, 52), "Custom KDE /  XFCE w&allpaper");
    b.JvFilenameEditWallpaper.Create(b.JvGroupBox16.At(10, 20, 239, 21),
                                     "Wallpapers (*.jpg;*.png)|*.jpg;*.png|All files (*.*)|*.*");
    b.JvFilenameEditWallpaper.SetHint(kWallpaperHint);
    b.JvFilenameEditWallpaper.OnAfterDialog = [this] { JvFilenameEditWallpaperAfterDialog(); };
    b.JvGroupBox17.Create(page.At(246, lower + 58, 259, 52), "&MyRootcopy folder");
    b.JvDirectoryRootCopy.Create(b.JvGroupBox17.At(10, 20, 239, 21), "Select your rootcopy folder");
    b.JvDirectoryRootCopy.SetHint(kRootCopyHint);
    b.JvDirectoryRootCopy.OnBeforeDialog = [this] { JvDirectoryRootCopyBeforeDialog(); };
    b.JvDirectoryRootCopy.InitialFolder = [this] { return RootCopyBrowserStart(*this); };
    b.JvDirectoryRootCopy.OnChange = [this] { JvDirectoryRootCopyChange(); };

    // These handlers must be set before CreateBootLinePreview, which wraps whatever OnClick each
    // password box already has. Set after it, they would replace the wrapper and the preview would
    // stop following those boxes.
    b.CheckBoxAsk.OnClick = [this] { CheckBoxAskClick(); };
    b.CheckBoxWebconfigPassword.OnClick = [this] { CheckBoxWebconfigPasswordClick(); };
    b.CheckBoxRootPasswordAsk.OnClick = [this] { CheckBoxRootPasswordAskClick(); };
    b.CheckBoxRootPassWord.OnClick = [this] { CheckBoxRootPassWordClick(); };
    CreateBootLinePreview(*this);

    // The password dialog comes after the main window, which owns it while it shows.
    WebconfigPasswordForm.Initialize();
}

// Back and Next stay disabled while isolinux.cfg is copied. If LoadBootConfig fails, both are
// enabled again and stop keeps the wizard on this page.
void TMainForm::JvWizardInteriorPage4NextButtonClick(bool& stop) {
    ui::WizardPage& page = JvWizardInteriorPage4;
    page.SetBackAndNextEnabled(false);
    const char drive = SourceTreeDrive();
    // The name is proposed before the load. The desktop is only looked up for a CD source, since
    // an image source proposes a name beside the image itself.
    const std::string proposed =
        ProposedImageName(SourceMode == smCdRom, Source.JvFilenameEditISOFilename.FileName(),
                          SourceMode == smCdRom ? DesktopFolder() : std::string());
    JvStatusBar1.SetSimpleTextNow("Copy " + std::string(1, drive) + ":\\isolinux.cfg...");
    if (!LoadBootConfig(drive)) {
        page.SetBackAndNextEnabled(true);
        stop = true;
        return;
    }
    // The preset fills the page once for a source; coming back keeps what the user chose
    // there since, and the new image's name too. Another image, or a changed one, presets
    // again.
    const std::string sourceKey =
        std::to_string(SourceMode) + "|" +
        (SourceMode == smCdRom ? std::string(1, drive)
                               : Source.JvFilenameEditISOFilename.FileName()) +
        "|" + OriginalAppendLine;
    // An empty stored key means the page has never been preset, so the first visit never counts as
    // the same source.
    const bool sameSource = !PresetSourceKey.empty() && PresetSourceKey == sourceKey;
    // The proposed name overwrites the field for a new source. For the same source it is only
    // filled in when the user has emptied the field.
    if (!sameSource || Build.JvComboEditNewISOName.FileName().empty())
        Build.JvComboEditNewISOName.SetFileName(proposed);
    page.SetBackAndNextEnabled(true);
    if (sameSource)
        return;
    // Decides only whether the status bar reports the re-read; the first source's preset passes
    // without a message.
    const bool earlierSource = !PresetSourceKey.empty();
    PresetSourceKey = sourceKey;
    // The key is stored even when no append line was found, so coming back does not retry. The
    // controls then keep whatever they held.
    if (OriginalAppendLine.empty())
        return;
    PresetBootOptions(*this, OriginalAppendLine);
    if (earlierSource)
        JvStatusBar1.SetSimpleText("The boot options were read from the new source image (" +
                                   std::string(1, drive) + ":\\isolinux.cfg).");
}

// stop is never set, so leaving this page is not blocked whatever WriteBootConfig meets. "Done."
// replaces the status text once it returns.
void TMainForm::JvWizardInteriorPage5NextButtonClick(bool& /*stop*/) {
    JvStatusBar1.SetSimpleTextNow("Modify isolinux.cfg...");
    WriteBootConfig(false);
    JvStatusBar1.SetSimpleText("Done.");
}

} // namespace kelvra::razoviv
