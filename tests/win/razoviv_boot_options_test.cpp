// The "Modify boot options" page in-process: the boot configuration read when "Remove
// modules" is left, the controls preset from it, its rewrite when the page is left, and the
// stick's syslinux.cfg.
#include "razoviv_boot_options_fixture.h"

#include "razoviv/customise/BootConfigRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;
using razoviv::BootOptionsPage;

namespace {

// Reads a file as lines that each ended with CR LF, or an empty list when the file cannot be read;
// it also fails the test on text after the last CR LF or on a bare CR or LF inside a line. For
// example "a\r\nb\r\n" gives {"a", "b"}.
std::vector<std::string> FileLines(const std::string& path) {
    std::optional<std::string> bytes = ReadBytes(path);
    if (!bytes)
        return {};
    // Every line ends with CR LF: splitting at CR LF leaves no stray CR or LF.
    std::vector<std::string> lines;
    size_t start = 0;
    // Each CR LF found at position at closes the line that began at start, and start then moves
    // past its two bytes. With "a\r\nb\r\n" the finds are at 1 and 4, so start ends at 6.
    for (size_t at; (at = bytes->find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(bytes->substr(start, at - start));
    // After the loop start is just past the last CR LF, so it equals the size only when the bytes
    // end with one; "a\r\nb" stops at 3 of 4 and fails.
    EXPECT_EQ(start, bytes->size()) << "text after the last CR LF";
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    return lines;
}

// A file that is missing or cannot be queried counts as not read-only; only the read-only
// attribute bit makes this true.
bool ReadOnly(const std::string& path) {
    DWORD a = GetFileAttributesW(Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

// Same setup as BootOptionsTest, so these tests share its form, workspace and source drive.
class BootConfigTest : public BootOptionsTest {};

// Each entry of kPlainOptions must have exactly one box in PlainOptionBoxes, captioned with the
// option's word and lying inside the group box of the option's group.
TEST_F(BootConfigTest, EveryPlainOptionHasOneBoxCaptionedWithItsWordInItsGroup) {
    BootOptionsPage& b = form->BootOptions;
    ASSERT_EQ(razoviv::PlainOptionBoxes().size(), razoviv::kPlainOptionCount);
    for (const razoviv::PlainOption& option : razoviv::kPlainOptions) {
        int boxes = 0;
        for (const razoviv::PlainOptionBox& row : razoviv::PlainOptionBoxes()) {
            if (row.word != option.word)
                continue;
            ++boxes;
            ui::CheckBox& box = b.*row.box;
            EXPECT_EQ(box.Text(), std::string(option.word));
            // Cd options belong in JvGroupBox6, Hardware options in JvGroupBox5, and every other
            // group in JvGroupBox7.
            ui::GroupBox& group = option.group == razoviv::OptionGroup::Cd ? b.JvGroupBox6
                                  : option.group == razoviv::OptionGroup::Hardware
                                      ? b.JvGroupBox5
                                      : b.JvGroupBox7;
            // GetWindowRect gives screen coordinates for both windows, so the box and the group
            // box can be compared directly even though they have different parents.
            RECT inner{}, outer{};
            GetWindowRect(box.Handle(), &inner);
            GetWindowRect(group.Handle(), &outer);
            EXPECT_TRUE(inner.left >= outer.left && inner.right <= outer.right &&
                        inner.top >= outer.top && inner.bottom <= outer.bottom)
                << option.word << " lies outside its group box";
        }
        // Counting instead of stopping at the first match catches a missing box (0) as well as a
        // duplicate (2).
        EXPECT_EQ(boxes, 1) << option.word;
    }
}

TEST_F(BootConfigTest, LeavingRemoveModulesCopiesTheConfigurationAndPresetsFromItsLastAppendLine) {
    source.Write("isolinux.cfg", std::string(kSampleConfig));
    // The source copy is made read-only so that the check below shows the workspace copy does not
    // keep that attribute.
    SetFileAttributesW(Widen(source.Root() + "isolinux.cfg").c_str(), FILE_ATTRIBUTE_READONLY);
    // From this image name the build page later proposes C:\Images\Myvrel-5.iso: same folder, "My"
    // put before the file name.
    form->Source.JvFilenameEditISOFilename.SetFileName(R"(C:\Images\vrel-5.iso)");
    BootOptionsPage& b = form->BootOptions;
    // Choices made before are overridden by the preset.
    b.CheckBoxNoSound.SetChecked(true);
    b.CheckBoxCopyToRam.SetChecked(true);
    b.JvEditCustom.SetText("left over");

    LeaveRemoveModules();

    EXPECT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage5);
    EXPECT_TRUE(prompts->messages.empty());
    // The second label's line, not the first: the last append line in the file is kept, with its
    // trailing space and without its CR LF.
    EXPECT_EQ(form->OriginalAppendLine, "append initrd=boot/initrd.gz rw nodma noagp ");
    EXPECT_EQ(ReadBytes(form->BootConfigFile), std::string(kSampleConfig));
    EXPECT_FALSE(ReadOnly(form->BootConfigFile)); // as a copy from a CD would be
    EXPECT_EQ(form->JvStatusBar1.SimpleText(),
              "Copy " + std::string(1, source.Letter()) + ":\\isolinux.cfg...");

    // From the second append line, not the first (which has gui and copy2ram).
    EXPECT_EQ(b.JvRadioGroupXOrg.ItemIndex(), razoviv::xoNoGui);
    EXPECT_TRUE(b.CheckBoxNoDMA.Checked());
    EXPECT_TRUE(b.CheckBoxNoAGP.Checked());
    EXPECT_FALSE(b.CheckBoxNoSound.Checked());
    EXPECT_FALSE(b.CheckBoxCopyToRam.Checked());
    EXPECT_EQ(b.JvEditCustom.Text(), "");
    // The Remove modules page's Next and Back buttons are enabled again once the copy has
    // finished.
    EXPECT_TRUE(form->JvWizardInteriorPage4.ButtonEnabled(ui::WizardButton::Next));
    EXPECT_TRUE(form->JvWizardInteriorPage4.ButtonEnabled(ui::WizardButton::Back));

    // The last check needs the build page's control to exist; without its window the test stops
    // here as skipped.
    if (!form->Build.JvComboEditNewISOName.Handle())
        GTEST_SKIP() << "the build page's new-image field is not created yet";
    EXPECT_EQ(form->Build.JvComboEditNewISOName.FileName(), R"(C:\Images\Myvrel-5.iso)");
}

// Each row is an append line together with what the page should preset from it: the Xorg item, the
// check boxes, the passwords kept on the form and the text left over for the custom field.
TEST_F(BootConfigTest, ThePresetOfTheWorkedExampleAndOfPasswords) {
    struct Case {
        const char* line;
        int xorg;
        bool copyToRam, webconfigPassword, webconfigAsk, rootPassword, rootAsk;
        const char* webconfig;
        const char* root;
        const char* custom;
    };
    const Case cases[] = {
        {"append initrd=boot/initrd.gz rw copy2ram quiet", razoviv::xoNoGui, true, false, false,
         false, false, "", "", "quiet"},
        {"append initrd=boot/initrd.gz rw guifast webconfig=Secret1234 passwd=ask lang=de ",
         razoviv::xoGuiFast, false, true, false, false, true, "Secret1234", "", "lang=de"},
        // The password is taken out by its option's word, never searched for as text.
        {"append x rw webconfig=abcdefghij ababcdefghijcdefghij quiet", razoviv::xoNoGui, false,
         true, false, false, false, "abcdefghij", "", "ababcdefghijcdefghij quiet"},
        {"append x rw webconfig=ask passwd=toor vga=791 ", razoviv::xoNoGui, false, false, true,
         true, false, "", "toor", "vga=791"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case overwrites the source file with a one-entry configuration, and leaving Remove
        // modules again reads it afresh.
        source.Write("isolinux.cfg", std::string("label vrel\r\n") + c.line + "\r\n");
        LeaveRemoveModules();
        const BootOptionsPage& b = form->BootOptions;
        EXPECT_EQ(b.JvRadioGroupXOrg.ItemIndex(), c.xorg);
        EXPECT_EQ(b.CheckBoxCopyToRam.Checked(), c.copyToRam);
        EXPECT_EQ(b.CheckBoxWebconfigPassword.Checked(), c.webconfigPassword);
        EXPECT_EQ(b.CheckBoxAsk.Checked(), c.webconfigAsk);
        EXPECT_EQ(b.CheckBoxRootPassWord.Checked(), c.rootPassword);
        EXPECT_EQ(b.CheckBoxRootPasswordAsk.Checked(), c.rootAsk);
        // An "ask" box keeps its group's password box from being chosen.
        EXPECT_EQ(b.CheckBoxWebconfigPassword.Enabled(), !c.webconfigAsk);
        EXPECT_EQ(b.CheckBoxRootPassWord.Enabled(), !c.rootAsk);
        EXPECT_EQ(form->WebconfigPassword, c.webconfig);
        EXPECT_EQ(form->RootPassword, c.root);
        EXPECT_EQ(b.JvEditCustom.Text(), c.custom);
        // A password read from the image opens no dialog.
        EXPECT_TRUE(prompts->dialogs.empty());
        // Reading a password from the image leaves the wizard on the boot options page.
        EXPECT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage5);
    }
}

// A webconfig password at the very end of the line, with no space after it, is read as empty, so
// the page asks for one with the password dialog.
TEST_F(BootConfigTest, AWebconfigPasswordAtTheEndOfTheLineReadsEmptyAndOpensTheDialog) {
    source.Write("isolinux.cfg", "append x rw quiet webconfig=Secret1234\r\n");
    // The answer is Cancel, given without calling show, so no real dialog window ever opens.
    prompts->onDialog = [](std::string_view, const std::function<int()>&) { return IDCANCEL; };
    LeaveRemoveModules();
    EXPECT_EQ(prompts->dialogs, std::vector<std::string>{"password"});
    // Cancelled: nothing chosen, and the password shows nowhere, the custom text included.
    EXPECT_FALSE(form->BootOptions.CheckBoxWebconfigPassword.Checked());
    EXPECT_TRUE(form->BootOptions.CheckBoxAsk.Enabled());
    EXPECT_EQ(form->WebconfigPassword, "");
    EXPECT_EQ(form->BootOptions.JvEditCustom.Text(), "quiet");
}

// Leftovers of an earlier run: a workspace copy, an append line and a checked box. A failed copy
// removes the first two but keeps the box as the user left it.
TEST_F(BootConfigTest, NoConfigurationOnTheSourceKeepsTheWizardOnRemoveModules) {
    WriteBytes(form->BootConfigFile, "from an earlier run");
    form->OriginalAppendLine = "append old rw";
    form->BootOptions.CheckBoxNoHD.SetChecked(true);

    LeaveRemoveModules();

    EXPECT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage4);
    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_EQ(prompts->messages[0].text, "Couldn't copy the Isolinux.cfg file..");
    EXPECT_EQ(prompts->messages[0].caption, "Kelvra creator");
    EXPECT_EQ(prompts->messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(form->OriginalAppendLine, "");
    EXPECT_FALSE(FileExists(form->BootConfigFile));
    EXPECT_TRUE(form->BootOptions.CheckBoxNoHD.Checked());
    EXPECT_TRUE(form->JvWizardInteriorPage4.ButtonEnabled(ui::WizardButton::Next));
    EXPECT_TRUE(form->JvWizardInteriorPage4.ButtonEnabled(ui::WizardButton::Back));
}

// MountDrive is set to Z on purpose: in CD mode the file must come from the drive chosen in the CD
// list. The test is skipped when that list does not offer the test's drive.
TEST_F(BootConfigTest, ACdSourceIsReadFromTheChosenCdDrive) {
    form->SourceMode = razoviv::smCdRom;
    form->MountDrive = 'Z';
    form->Source.JvDriveComboCDROM.Refresh();
    if (!form->Source.JvDriveComboCDROM.SetDrive(source.Letter()))
        GTEST_SKIP() << "the CD list does not show the test's drive";
    source.Write("isolinux.cfg", "append cd rw nosound \r\n");
    LeaveRemoveModules();
    EXPECT_EQ(form->OriginalAppendLine, "append cd rw nosound ");
    EXPECT_TRUE(form->BootOptions.CheckBoxNoSound.Checked());
}

// Leaving the page rewrites both append lines from the page's choices, and leaving it a second
// time must give the same lines instead of adding the options again to those already written.
TEST_F(BootConfigTest, LeavingThePageRewritesEveryAppendLineAndAgainWithoutPilingUp) {
    source.Write("isolinux.cfg", std::string(kSampleConfig));
    LeaveRemoveModules();
    BootOptionsPage& b = form->BootOptions;
    b.CheckBoxNoDMA.SetChecked(false);
    b.CheckBoxNoAGP.SetChecked(false);
    b.CheckBoxCopyToRam.SetChecked(true);
    b.JvRadioGroupXOrg.SetItemIndex(razoviv::xoGui);
    b.JvEditCustom.SetText("quiet");

    LeaveBootOptions();

    EXPECT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage6);
    EXPECT_EQ(form->JvStatusBar1.SimpleText(), "Done.");
    // Options are written in this order, each followed by a space: copy2ram, the Xorg item's
    // words, then the custom text.
    const std::string options = "copy2ram gui autoexec=xconf;startx quiet ";
    const std::vector<std::string> expected = {"default vrel",
                                               "prompt 1",
                                               "timeout 50",
                                               "",
                                               "label vrel",
                                               "kernel boot/vmlinuz",
                                               "append initrd=boot/initrd.gz rw " + options,
                                               "",
                                               "label nogui",
                                               "kernel boot/vmlinuz",
                                               "append initrd=boot/initrd.gz rw " + options};
    // FileLines also checks that every rewritten line still ends with CR LF.
    EXPECT_EQ(FileLines(form->BootConfigFile), expected);
    // After a successful rewrite the temporary file has been renamed away.
    EXPECT_FALSE(FileExists(form->BootConfigTempFile));

    LeaveBootOptions();
    EXPECT_EQ(FileLines(form->BootConfigFile), expected);

    // Nothing chosen: the append lines end in " rw ".
    b.CheckBoxCopyToRam.SetChecked(false);
    b.JvRadioGroupXOrg.SetItemIndex(razoviv::xoNoGui);
    b.JvEditCustom.SetText("");
    LeaveBootOptions();
    // Index 6 is the first append line of the sample configuration.
    EXPECT_EQ(FileLines(form->BootConfigFile)[6], "append initrd=boot/initrd.gz rw ");
    EXPECT_TRUE(prompts->messages.empty());
}

// The dialog handler fills both password entries with the same text and presses OK, as a user
// typing and confirming would.
TEST_F(BootConfigTest, TypedPasswordsGoIntoTheFileAndNowhereElse) {
    source.Write("isolinux.cfg", "label vrel\r\nappend initrd=boot/initrd.gz rw\r\n");
    LeaveRemoveModules();
    prompts->onDialog = [this](std::string_view, const std::function<int()>&) {
        form->WebconfigPasswordForm.JvEdit1.SetProtectedText("Geheim-9876");
        form->WebconfigPasswordForm.JvEdit2.SetProtectedText("Geheim-9876");
        return IDOK;
    };
    Click(form->BootOptions.CheckBoxWebconfigPassword);
    Click(form->BootOptions.CheckBoxRootPasswordAsk);

    LeaveBootOptions();

    EXPECT_EQ(
        FileLines(form->BootConfigFile),
        (std::vector<std::string>{
            "label vrel", "append initrd=boot/initrd.gz rw webconfig=Geheim-9876 passwd=ask "}));
    // The typed password must not appear in the status bar, the window captions, the custom text
    // or any message, only in the file itself.
    EXPECT_EQ(form->JvStatusBar1.SimpleText().find("Geheim"), std::string::npos);
    EXPECT_EQ(form->Caption().find("Geheim"), std::string::npos);
    EXPECT_EQ(form->WebconfigPasswordForm.Caption().find("Geheim"), std::string::npos);
    EXPECT_EQ(form->BootOptions.JvEditCustom.Text().find("Geheim"), std::string::npos);
    for (const AskedMessage& m : prompts->messages)
        EXPECT_EQ(m.text.find("Geheim"), std::string::npos) << m.text;
}

// Without leaving Remove modules first there is no workspace copy; the error names the missing
// path and the wizard still moves on to the next page.
TEST_F(BootConfigTest, AMissingWorkspaceCopyIsReportedAndTheWizardMovesOn) {
    LeaveBootOptions();
    EXPECT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage6);
    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_EQ(prompts->messages[0].text, "Couldn't find " + form->BootConfigFile);
    EXPECT_EQ(prompts->messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(FileExists(form->BootConfigFile));
}

// The read handle shares neither writing nor deleting, so the workspace file cannot be replaced
// while it is open.
TEST_F(BootConfigTest, AWorkspaceCopyThatCannotBeReplacedIsReported) {
    source.Write("isolinux.cfg", std::string(kSampleConfig));
    LeaveRemoveModules();
    // Held open without delete sharing, as a virus scanner might.
    Handle held(CreateFileW(Widen(form->BootConfigFile).c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    form->BootOptions.CheckBoxDebug.SetChecked(true);
    LeaveBootOptions();
    held.reset();

    ASSERT_EQ(prompts->messages.size(), 1u);
    // rfind with position 0 equals 0 only when the message starts with this text, so whatever
    // follows the path is allowed.
    EXPECT_EQ(prompts->messages[0].text.rfind("Couldn't replace " + form->BootConfigFile, 0), 0u)
        << prompts->messages[0].text;
    // The failed replacement leaves the original copy unchanged, while the temporary file holds
    // the new text, debug added after the preset noagp nodma.
    EXPECT_EQ(ReadBytes(form->BootConfigFile), std::string(kSampleConfig));
    std::optional<std::string> rewritten = ReadBytes(form->BootConfigTempFile);
    ASSERT_TRUE(rewritten);
    EXPECT_NE(rewritten->find("rw noagp nodma debug \r\n"), std::string::npos) << *rewritten;
}

// This handle allows reading and writing but not deleting, so the temporary file can be written
// through while it cannot be renamed.
TEST_F(BootConfigTest, ARenameThatKeepsFailingIsGivenUpWithAMessage) {
    source.Write("isolinux.cfg", std::string(kSampleConfig));
    LeaveRemoveModules();
    // The new text can be written, but the file cannot be renamed while this handle is open.
    WriteBytes(form->BootConfigTempFile, "");
    Handle held(CreateFileW(Widen(form->BootConfigTempFile).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr));
    ASSERT_TRUE(held);
    LeaveBootOptions();
    held.reset();

    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_EQ(prompts->messages[0].text.rfind(
                  "Couldn't rename " + form->BootConfigTempFile + " to " + form->BootConfigFile, 0),
              0u)
        << prompts->messages[0].text;
    // The failed rename is reported, yet the wizard still goes on to the next page.
    EXPECT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage6);
}

// A second VrelDrive, of removable type, stands in for the USB stick.
class UsbBootConfigTest : public BootOptionsTest {
  protected:
    VrelDrive stick{DRIVE_REMOVABLE};
};

// With dkMoModules the boot/ prefixes are dropped from kernel and initrd; with dkImgModules
// probeusb is also inserted right after rw.
TEST_F(UsbBootConfigTest, TheSticksConfigurationHasNoBootFolderAndProbesUsbForKind4) {
    ASSERT_TRUE(stick.Defined());
    const std::string built = "label vrel\r\nkernel boot/vmlinuz\r\n"
                              "append initrd=boot/initrd.gz rw copy2ram nodma \r\n";
    source.Write("isolinux.cfg", built);
    const std::string syslinux = stick.Root() + "syslinux.cfg";

    form->DistroKind = razoviv::dkMoModules;
    form->WriteUsbBootConfig(source.Letter(), stick.Letter());
    EXPECT_EQ(FileLines(syslinux),
              (std::vector<std::string>{"label vrel", "kernel vmlinuz",
                                        "append initrd=initrd.gz rw copy2ram nodma "}));

    form->DistroKind = razoviv::dkImgModules;
    form->WriteUsbBootConfig(source.Letter(), stick.Letter());
    EXPECT_EQ(FileLines(syslinux)[2], "append initrd=initrd.gz rw probeusb copy2ram nodma ");
    // The image's own file is only read.
    EXPECT_EQ(ReadBytes(source.Root() + "isolinux.cfg"), built);
    EXPECT_TRUE(prompts->messages.empty());
}

// Without the source's isolinux.cfg the message names its path on the source drive and no
// syslinux.cfg is written to the stick.
TEST_F(UsbBootConfigTest, AMissingSourceConfigurationIsReportedAndNothingWritten) {
    ASSERT_TRUE(stick.Defined());
    form->WriteUsbBootConfig(source.Letter(), stick.Letter());
    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_EQ(prompts->messages[0].text,
              "Couldn't find " + std::string(1, source.Letter()) + ":\\isolinux.cfg");
    EXPECT_FALSE(FileExists(stick.Root() + "syslinux.cfg"));
}

} // namespace
