// The boot line preview on "Modify boot options": after every user's change it shows the append
// line that leaving the page then writes into isolinux.cfg, passwords as asterisks there and in
// clear only in the file.
#include "razoviv_boot_options_fixture.h"

#include "razoviv/customise/BootConfigRules.h"
#include "razoviv/customise/BootLinePreviewRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;
using razoviv::BootOptionsPage;

namespace {

// The last append line of the workspace's isolinux.cfg.
std::string WrittenLine(const std::string& path) {
    const std::vector<std::string> lines = razoviv::SplitConfigLines(ReadBytes(path).value_or(""));
    return razoviv::LastAppendLine(lines);
}

class BootLinePreviewTest : public BootOptionsTest {
  protected:
    // Leaves the page as the user would, comes back, and compares the preview with the file.
    void ExpectPreviewIsWritten(const std::string& what, const std::string& masked,
                                const std::string& clear) {
        const std::string preview = form->BootOptions.EditBootLine.Text();
        EXPECT_EQ(preview, masked) << what;
        LeaveBootOptions();
        EXPECT_EQ(WrittenLine(form->BootConfigFile), clear) << what;
        EXPECT_EQ(razoviv::MaskPasswords(clear), preview) << what;
        ASSERT_TRUE(form->JvWizard1.SetActivePage(form->JvWizardInteriorPage5));
        // The rewritten file does not change what the page shows.
        EXPECT_EQ(form->BootOptions.EditBootLine.Text(), preview) << what;
    }
};

TEST_F(BootLinePreviewTest, FollowsEveryOptionOfTheVocabularyAndEqualsTheWrittenLine) {
    source.Write("isolinux.cfg", std::string(kSampleConfig));
    LeaveRemoveModules();
    BootOptionsPage& b = form->BootOptions;
    const std::string head = "append initrd=boot/initrd.gz rw ";
    // Preset from the source's last line: nodma and noagp.
    EXPECT_EQ(b.EditBootLine.Text(), head + "noagp nodma ");
    EXPECT_EQ(b.LabelBootLineNote.Text(),
              "The image's isolinux.cfg has 2 boot entries: every entry gets these options.");
    Click(b.CheckBoxNoDMA);
    Click(b.CheckBoxNoAGP);
    ExpectPreviewIsWritten("nothing", head, head);

    // Each plain option on its own, by a click of the user.
    for (const razoviv::PlainOptionBox& row : razoviv::PlainOptionBoxes()) {
        ui::CheckBox& box = b.*row.box;
        Click(box);
        const std::string line = head + std::string(row.word) + " ";
        ExpectPreviewIsWritten(std::string(row.word), line, line);
        Click(box);
        EXPECT_EQ(b.EditBootLine.Text(), head) << row.word;
    }
    // Each Xorg item.
    const char* xorg[] = {"", "gui autoexec=xconf;startx ", "guisafe autoexec=startx ",
                          "guifast autoexec=xconf;flux "};
    for (int item : {1, 2, 3, 0}) {
        b.JvRadioGroupXOrg.SetItemIndex(item);
        ExpectPreviewIsWritten(xorg[item], head + xorg[item], head + xorg[item]);
    }
    // The asks, then typed passwords (stored before the box is checked: no dialog), and the
    // custom text, all together.
    Click(b.CheckBoxAsk);
    Click(b.CheckBoxRootPasswordAsk);
    ExpectPreviewIsWritten("asks", head + "webconfig=ask passwd=ask ",
                           head + "webconfig=ask passwd=ask ");
    Click(b.CheckBoxAsk);
    Click(b.CheckBoxRootPasswordAsk);
    form->WebconfigPassword = "Geheim-9876";
    form->RootPassword = "t00r";
    Click(b.CheckBoxWebconfigPassword);
    Click(b.CheckBoxRootPassWord);
    b.JvEditCustom.SetText("lang=de");
    ExpectPreviewIsWritten("passwords", head + "webconfig=*********** passwd=**** lang=de ",
                           head + "webconfig=Geheim-9876 passwd=t00r lang=de ");
    EXPECT_EQ(b.EditBootLine.Text().find("Geheim"), std::string::npos);
    // A password typed into the custom field is masked too.
    b.JvEditCustom.SetText("passwd=typed");
    EXPECT_EQ(b.EditBootLine.Text(), head + "webconfig=*********** passwd=**** passwd=***** ");
    EXPECT_TRUE(prompts->dialogs.empty());
    EXPECT_TRUE(prompts->messages.empty());
}

TEST_F(BootLinePreviewTest, OneEntryNeedsNoNoteAndTheLineIsReadOnly) {
    source.Write("isolinux.cfg", "label vrel\r\nappend initrd=boot/initrd.gz rw quiet\r\n");
    LeaveRemoveModules();
    EXPECT_EQ(form->BootOptions.EditBootLine.Text(), "append initrd=boot/initrd.gz rw quiet ");
    EXPECT_EQ(form->BootOptions.LabelBootLineNote.Text(), "");
    EXPECT_TRUE(GetWindowLongW(form->BootOptions.EditBootLine.Handle(), GWL_STYLE) & ES_READONLY);
}

} // namespace
