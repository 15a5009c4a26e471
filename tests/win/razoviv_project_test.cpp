// Saved editions in-process: the boot options kept when "Remove modules" is passed again,
// every control saved and restored through a project file (never a password), and the files
// that are refused or name entries that are gone.
#include "razoviv_boot_options_fixture.h"

#include "razoviv/customise/BootConfigRules.h"
#include "razoviv/customise/RootCopyQuestion.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;
using razoviv::BootOptionsPage;
using razoviv::TMainForm;

namespace {

// A Vrel tree on the test's CD drive: marker, configuration, a module and a root copy.
void LayOutVrelCd(const VrelDrive& cd, const std::string& config) {
    // The module written here is the one the project test puts on its removal list, and the root
    // copy's hostname file is the one that must be gone once the user's own root copy replaces it.
    cd.Write("livecd.sgn", "Vrel\r\n");
    cd.Write("isolinux.cfg", config);
    cd.Write("modules\\games.mo", "games");
    cd.Write("rootcopy\\etc\\hostname", "vrel\n");
}

// An empty subclass: it only gives these tests a suite name of their own on top of the boot
// options fixture.
class KeptChoicesTest : public BootOptionsTest {};

// The same image path with the same configuration keeps what the user chose on the boot options
// page. A different image path, or the same path whose isolinux.cfg has changed, presets the page
// again.
TEST_F(KeptChoicesTest, BackAndForwardOverRemoveModulesKeepsTheOptionsANewImagePresetsAgain) {
    source.Write("isolinux.cfg", std::string(kSampleConfig));
    form->Source.JvFilenameEditISOFilename.SetFileName(R"(C:\Images\vrel-5.iso)");
    // The options are read only when "Remove modules" is left, so the checks below see the sample
    // configuration's preset, with NoDMA checked.
    LeaveRemoveModules();
    BootOptionsPage& b = form->BootOptions;
    ASSERT_TRUE(b.CheckBoxNoDMA.Checked()); // the preset
    // The user's choices on the page, and a name of their own.
    b.CheckBoxNoDMA.SetChecked(false);
    b.CheckBoxNoSound.SetChecked(true);
    b.JvRadioGroupXOrg.SetItemIndex(razoviv::xoGuiSafe);
    b.JvEditCustom.SetText("lang=de");
    form->Build.JvComboEditNewISOName.SetFileName(R"(C:\Images\Office.iso)");

    // Each page is asserted, so a step the wizard refuses fails here and not in the comparisons
    // that follow.
    form->JvWizard1.Back();
    ASSERT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage4);
    form->JvWizard1.Next();
    ASSERT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage5);
    EXPECT_FALSE(b.CheckBoxNoDMA.Checked());
    EXPECT_TRUE(b.CheckBoxNoSound.Checked());
    EXPECT_EQ(b.JvRadioGroupXOrg.ItemIndex(), razoviv::xoGuiSafe);
    EXPECT_EQ(b.JvEditCustom.Text(), "lang=de");
    EXPECT_EQ(form->Build.JvComboEditNewISOName.FileName(), R"(C:\Images\Office.iso)");
    // The status bar still shows the copy step and not the "read from the new source image" text,
    // which shows that the options were not read again.
    EXPECT_EQ(form->JvStatusBar1.SimpleText(),
              "Copy " + std::string(1, source.Letter()) + ":\\isolinux.cfg...");

    // Another image: its options and a name beside it, and the status bar says why.
    form->Source.JvFilenameEditISOFilename.SetFileName(R"(C:\Images\vrel-6.iso)");
    // A changed path counts as a new image. The preset comes back, the user's Office.iso gives way
    // to a name in the image's folder ("My" before "vrel-6.iso"), and the status bar names the
    // file that was read.
    LeaveRemoveModules();
    EXPECT_TRUE(b.CheckBoxNoDMA.Checked());
    EXPECT_FALSE(b.CheckBoxNoSound.Checked());
    EXPECT_EQ(b.JvRadioGroupXOrg.ItemIndex(), razoviv::xoNoGui);
    EXPECT_EQ(b.JvEditCustom.Text(), "");
    EXPECT_EQ(form->Build.JvComboEditNewISOName.FileName(), R"(C:\Images\Myvrel-6.iso)");
    EXPECT_EQ(form->JvStatusBar1.SimpleText(),
              "The boot options were read from the new source image (" +
                  std::string(1, source.Letter()) + ":\\isolinux.cfg).");

    // The same image rewritten with other options counts as new too.
    b.CheckBoxNoSound.SetChecked(true);
    // Only the content changes here, so NoHD being checked and NoSound (checked just before) being
    // cleared prove that the file's content is compared, not just its path.
    source.Write("isolinux.cfg", "append x rw nohd \r\n");
    LeaveRemoveModules();
    EXPECT_TRUE(b.CheckBoxNoHD.Checked());
    EXPECT_FALSE(b.CheckBoxNoSound.Checked());
}

// Each control of the pages that a project holds, read as text, for a whole-form comparison.
struct ControlRow {
    // Used in failure messages, so a mismatch names the control.
    const char* name;
    // Turns one control's state into text, so two forms can be compared as two vectors of strings.
    std::function<std::string(TMainForm&)> read;
};

// Each item is followed by "|": {"a","b"} gives "a|b|", an empty list gives "", and a list of one
// empty item gives "|", so these three stay distinct.
std::string Joined(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& item : items)
        s += item + "|";
    return s;
}

// The fixed rows come first and one row per plain option box follows, in the same order on every
// call, so saved[i] and rows[i] refer to the same control.
std::vector<ControlRow> ProjectControls() {
    std::vector<ControlRow> rows = {
        {"source type",
         [](TMainForm& f) { return std::to_string(f.Source.JvRadioGroupMode.ItemIndex()); }},
        {"CD drive",
         [](TMainForm& f) { return std::string(1, f.Source.JvDriveComboCDROM.Drive()); }},
        {"modules", [](TMainForm& f) { return Joined(f.AddModules.JvListBoxModules.Items()); }},
        {"optional", [](TMainForm& f) { return Joined(f.AddModules.JvListBoxOptional.Items()); }},
        {"extra", [](TMainForm& f) { return Joined(f.AddModules.JvListBoxExtra.Items()); }},
        {"removals", [](TMainForm& f) { return Joined(f.RemoveModules.JvListBox1.Items()); }},
        {"xorg",
         [](TMainForm& f) { return std::to_string(f.BootOptions.JvRadioGroupXOrg.ItemIndex()); }},
        {"webconfig ask",
         [](TMainForm& f) { return std::to_string(f.BootOptions.CheckBoxAsk.Checked()); }},
        {"webconfig password",
         [](TMainForm& f) {
             // std::to_string of a bool gives "1" or "0", because the bool is promoted to int.
             return std::to_string(f.BootOptions.CheckBoxWebconfigPassword.Checked());
         }},
        {"root ask",
         [](TMainForm& f) {
             return std::to_string(f.BootOptions.CheckBoxRootPasswordAsk.Checked());
         }},
        {"root password",
         [](TMainForm& f) { return std::to_string(f.BootOptions.CheckBoxRootPassWord.Checked()); }},
        {"custom", [](TMainForm& f) { return f.BootOptions.JvEditCustom.Text(); }},
        {"root copy", [](TMainForm& f) { return f.BootOptions.JvDirectoryRootCopy.Folder(); }},
        {"root copy merge", [](TMainForm& f) { return std::to_string(f.RootCopyMerge); }},
        {"wallpaper",
         [](TMainForm& f) { return f.BootOptions.JvFilenameEditWallpaper.FileName(); }},
        {"new image", [](TMainForm& f) { return f.Build.JvComboEditNewISOName.FileName(); }},
        {"speed", [](TMainForm& f) { return std::to_string(f.Burn.JvComboBoxSpeed.ItemIndex()); }},
        {"burnfree",
         [](TMainForm& f) { return std::to_string(f.Burn.JvRadioGroupBurnFree.ItemIndex()); }},
        {"overburn",
         [](TMainForm& f) { return std::to_string(f.Burn.JvRadioGroupOverburn.ItemIndex()); }},
        {"erase", [](TMainForm& f) { return std::to_string(f.Burn.JvCheckBoxErase.Checked()); }},
        {"verify", [](TMainForm& f) { return std::to_string(f.Burn.verify.Checked()); }},
        {"stick verify", [](TMainForm& f) { return std::to_string(f.Usb.verify.Checked()); }},
        {"stick", [](TMainForm& f) { return std::string(1, f.Usb.JvDriveComboUSB.Drive()); }},
    };
    // The member pointer is captured by value, so each lambda still works after the loop variable
    // is gone.
    for (const razoviv::PlainOptionBox& row : razoviv::PlainOptionBoxes())
        rows.push_back({row.word.data(), [box = row.box](TMainForm& f) {
                            return std::to_string((f.BootOptions.*box).Checked());
                        }});
    return rows;
}

// Each test starts with a Vrel CD whose append line carries nodma, plus user files under Work()'s
// "files" folder.
class ProjectTest : public BootOptionsTest {
  protected:
    void SetUp() override {
        BootOptionsTest::SetUp();
        LayOutVrelCd(source, "label vrel\r\nappend initrd=boot/initrd.gz rw nodma quiet\r\n");
        // Each file holds its own relative name as content, which is enough for existence checks.
        for (const char* name : {"mods\\a.mo", "mods\\b.mo", "opt\\o.mo", "extra\\e.txt",
                                 "pics\\w.jpg", "mine\\etc\\motd"})
            WriteFileAt(Work() + "files\\" + name, name);
    }
    std::string File(const std::string& name) { return Work() + "files\\" + name; }

    // The "Select source" choice of a CD at the test's drive; false when the CD list does not
    // show it.
    bool ChooseCd(TMainForm& f) {
        // Index 0 is the CD source.
        f.Source.JvRadioGroupMode.SetItemIndex(0);
        f.JvRadioGroupModeClick(); // the fixture set the mode behind the group's back
        f.Source.JvDriveComboCDROM.Refresh();
        // SetDrive fails when the refreshed list lacks the test's letter; the tests then skip
        // instead of failing.
        return f.Source.JvDriveComboCDROM.SetDrive(source.Letter());
    }
};

TEST_F(ProjectTest, EveryControlIsSavedAndRestoredAndNoPasswordIsInTheFile) {
    // A removable drive at S, so that the stick list can be set to S once it is refreshed below.
    PrefixDrive stick('S', DRIVE_REMOVABLE);
    if (!ChooseCd(*form))
        GTEST_SKIP() << "the CD list does not show the test's drive";
    // The user's way through the pages, up to the build page.
    form->JvWizard1.SetActivePage(form->JvWizardInteriorPage2);
    form->JvWizard1.Next();
    ASSERT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage3);
    form->AddModules.JvListBoxModules.Add(File("mods\\a.mo"));
    form->AddModules.JvListBoxModules.Add(File("mods\\b.mo"));
    form->AddModules.JvListBoxOptional.Add(File("opt\\o.mo"));
    form->AddModules.JvListBoxExtra.Add(File("extra\\e.txt"));
    form->JvWizard1.Next();
    // The removal is given as a full path on the source, yet the file stores it relative to the
    // image root as "modules\games.mo".
    form->RemoveModules.JvListBox1.Add(source.Root() + "modules\\games.mo");
    form->JvWizard1.Next();
    ASSERT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage5);
    BootOptionsPage& b = form->BootOptions;
    b.JvRadioGroupXOrg.SetItemIndex(razoviv::xoGuiFast);
    b.CheckBoxNoDMA.SetChecked(false);
    b.CheckBoxCopyToRam.SetChecked(true);
    b.CheckBoxNoGuest.SetChecked(true);
    b.CheckBoxAsk.SetChecked(true);
    // The field is set before the box, as a preset does, so no password dialog opens. Only the
    // root copy question is expected below.
    form->RootPassword = "toor-secret";
    b.CheckBoxRootPassWord.SetChecked(true);
    // The two leading spaces survive into the rewritten configuration, where they appear as
    // "noguest   lang=de quiet".
    b.JvEditCustom.SetText("  lang=de quiet");
    // Setting the folder asks the root copy question, and the queued answer is to replace.
    prompts->dialogAnswers = {razoviv::kRootCopyReplace};
    b.JvDirectoryRootCopy.SetFolder(File("mine"));
    ASSERT_EQ(prompts->dialogs, std::vector<std::string>{"rootcopy"});
    b.JvFilenameEditWallpaper.SetFileName(File("pics\\w.jpg"));
    form->JvWizard1.Next();
    ASSERT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage6);
    form->Build.JvComboEditNewISOName.SetFileName(Work() + "Edition.iso");
    form->Burn.JvComboBoxSpeed.SetItemIndex(3);
    form->Burn.JvRadioGroupBurnFree.SetItemIndex(1);
    form->Burn.JvRadioGroupOverburn.SetItemIndex(1);
    form->Burn.JvCheckBoxErase.SetChecked(true);
    form->Burn.verify.SetChecked(false);
    form->Usb.verify.SetChecked(false);
    // The recorder is added to the list by hand. On reopening it comes back as ProjectRecorder
    // rather than as a list index.
    form->Burn.JvComboBoxDevice.Add("0,1,0 'KELVRA' 'RECORDER'");
    form->Burn.JvComboBoxDevice.SetItemIndex(0);
    form->Usb.JvDriveComboUSB.Refresh();
    ASSERT_TRUE(form->Usb.JvDriveComboUSB.SetDrive('S'));

    // Both files already exist. Saving must overwrite the project itself, leave the user's
    // ".kelvra-part" file untouched and leave no ".kelvra-part2" behind.
    const std::string project = Work() + "edition.kelvra";
    // A file of the temporary name is the user's: it stays as it is.
    WriteFileAt(project + ".kelvra-part", "not ours");
    WriteFileAt(project, "the project of last week");
    prompts->fileAnswers = {project};
    form->JvXPButtonSaveProjectClick();
    ASSERT_EQ(prompts->fileRequests.size(), 1u);
    EXPECT_TRUE(prompts->fileRequests[0].save);
    // The suggested project name follows the new image's name, Edition.iso.
    EXPECT_EQ(prompts->fileRequests[0].fileName, "Edition.kelvra");
    const std::string text = ReadBytes(project).value_or("");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(ReadBytes(project + ".kelvra-part"), "not ours");
    EXPECT_FALSE(FileExists(project + ".kelvra-part2"));
    // Only the marker "password" records that a root password was used; the password itself is
    // never written.
    EXPECT_EQ(text.find("toor-secret"), std::string::npos) << text;
    EXPECT_NE(text.find("boot.root-password=password\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("remove.file=modules\\games.mo\r\n"), std::string::npos) << text;

    std::vector<std::string> saved;
    for (const ControlRow& row : ProjectControls())
        saved.push_back(row.read(*form));

    // Another wizard opens it; the root password is asked for again.
    TempFolder otherWork;
    StartedForm other(ProgramFolder{{"isolinux.bin", "Mkisofs.exe"}});
    ASSERT_TRUE(other.started);
    DialogPrompter otherPrompts;
    TMainForm& f = *other.form;
    std::string w = otherWork.path();
    // The folder path ends with a separator; it is dropped so that the joined paths below contain
    // a single one.
    w.pop_back();
    f.WorkDir = w;
    f.WorkRootCopyDir = w + "\\rootcopy";
    f.BootConfigFile = w + "\\isolinux.cfg";
    f.BootConfigTempFile = w + "\\isolinux.tmp";
    // Only the password dialog is answered with OK. Any other dialog is cancelled, and it would
    // still appear in the dialogs list that is checked after opening.
    otherPrompts.onDialog = [&f](std::string_view kind, const std::function<int()>&) {
        if (kind != "password")
            return IDCANCEL;
        f.WebconfigPasswordForm.JvEdit1.SetProtectedText("typed-again");
        return IDOK;
    };
    otherPrompts.fileAnswers = {project};
    f.JvXPButtonOpenProjectClick();

    // Opening asks for the root password again but does not ask the root copy question.
    EXPECT_EQ(otherPrompts.dialogs, std::vector<std::string>{"password"});
    EXPECT_TRUE(otherPrompts.messages.empty()) << otherPrompts.messages[0].text;
    EXPECT_EQ(f.JvWizard1.ActivePage(), &f.JvWizardInteriorPage6);
    EXPECT_EQ(f.RootPassword, "typed-again");
    const std::vector<ControlRow> rows = ProjectControls();
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].read(f), saved[i]) << rows[i].name;
    // The recorder is chosen once the bus scan lists it.
    EXPECT_EQ(f.ProjectRecorder, "0,1,0 'KELVRA' 'RECORDER'");
    f.Burn.JvComboBoxDevice.Add("0,0,0 'OTHER' 'DRIVE'");
    f.Burn.JvComboBoxDevice.Add("0,1,0 'KELVRA' 'RECORDER'");
    f.SelectProjectRecorder();
    EXPECT_EQ(f.Burn.JvComboBoxDevice.ItemIndex(), 1);
    // The workspace holds what the wizard's own way would: the boot configuration rewritten,
    // the root copy replaced by the user's folder.
    const std::string config = ReadBytes(f.BootConfigFile).value_or("");
    // NoDMA was unchecked, so nodma is gone from the rewritten configuration, and the password
    // typed on opening is used.
    EXPECT_NE(config.find("rw copy2ram guifast autoexec=xconf;flux webconfig=ask "
                          "passwd=typed-again noguest   lang=de quiet "),
              std::string::npos)
        << config;
    // The user's motd is present and the CD's hostname is absent, so the root copy was replaced
    // rather than merged.
    EXPECT_TRUE(FileExists(f.WorkRootCopyDir + "\\etc\\motd"));
    EXPECT_FALSE(FileExists(f.WorkRootCopyDir + "\\etc\\hostname"));
    f.RemoveWorkspaceSecrets();
}

TEST_F(ProjectTest, AFileThatIsNotAProjectChangesNothingAndNamesTheLine) {
    if (!ChooseCd(*form))
        GTEST_SKIP() << "the CD list does not show the test's drive";
    form->BootOptions.CheckBoxNoHD.SetChecked(true);
    const std::string project = Work() + "bad.kelvra";
    WriteFileAt(project, "[Kelvra project]\r\nversion=1\r\nsource.type=cd\r\nsource.cd-drive=" +
                             std::string(1, source.Letter()) +
                             ":\r\nboot.nohd=0\r\nboot.xorg=kde\r\n");
    EXPECT_FALSE(form->OpenProject(project));
    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_EQ(prompts->messages[0].text,
              project + " is not a project that can be opened.\r\nLine 6: boot.xorg: \"kde\" is "
                        "not one of nogui, gui, guisafe, guifast\r\nNothing was changed.");
    EXPECT_EQ(prompts->messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(form->BootOptions.CheckBoxNoHD.Checked());
    EXPECT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage1);
    EXPECT_FALSE(FileExists(form->BootConfigFile));
}

TEST_F(ProjectTest, EntriesThatAreGoneAndLaterKeysAreListedInOneMessageAndLeftOut) {
    if (!ChooseCd(*form))
        GTEST_SKIP() << "the CD list does not show the test's drive";
    const std::string project = Work() + "old.kelvra";
    WriteFileAt(project, "[Kelvra project]\r\nversion=3\r\nsource.type=cd\r\nsource.cd-drive=" +
                             std::string(1, source.Letter()) + ":\r\nadd.module=" +
                             File("mods\\a.mo") + "\r\nadd.module=" + File("mods\\moved.mo") +
                             "\r\nremove.file=modules\\games.mo\r\nremove.file=modules\\kde.mo\r\n"
                             "boot.nohd=1\r\nboot.theme=dark\r\nwallpaper=" +
                             File("gone.jpg") + "\r\nbuild.image=" + Work() + "New.iso\r\n");
    EXPECT_TRUE(form->OpenProject(project));
    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_EQ(prompts->messages[0].text,
              "This project was saved by a later version. These settings are not known here and "
              "were left out:\r\n    boot.theme (line 10)\r\n"
              "These entries of the project are no longer there and were left out:\r\n    " +
                  File("mods\\moved.mo") +
                  "\r\n    modules\\kde.mo (on the source image)\r\n"
                  "    the wallpaper " +
                  File("gone.jpg") + "\r\n");
    EXPECT_EQ(prompts->messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    // What is there was applied.
    EXPECT_EQ(form->AddModules.JvListBoxModules.Items(),
              std::vector<std::string>{File("mods\\a.mo")});
    EXPECT_EQ(form->RemoveModules.JvListBox1.Items(),
              std::vector<std::string>{source.Root() + "modules\\games.mo"});
    EXPECT_TRUE(form->BootOptions.CheckBoxNoHD.Checked());
    EXPECT_EQ(form->Build.JvComboEditNewISOName.FileName(), Work() + "New.iso");
    EXPECT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage6);
}

} // namespace
