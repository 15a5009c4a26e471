// Root copy and wallpaper in-process: the user's folder replacing or merged with the source
// image's rootcopy folder in the workspace, the shell copy, and the wallpaper files.
#include "razoviv_boot_options_fixture.h"

#include "razoviv/customise/RootCopyQuestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Every file below folder with its content, by relative path with backslashes.
std::map<std::string, std::string> TreeOf(const std::string& folder) {
    // The map orders entries by relative path, so two trees compare equal only when they hold the
    // same set of files with the same bytes, whatever order the directory walk used.
    std::map<std::string, std::string> files;
    // With the error_code overloads, neither construction nor increment throws. A folder that does
    // not exist yields the end iterator at once, so a missing workspace reads as an empty tree.
    std::error_code ec;
    std::filesystem::path root(Widen(folder));
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Only regular files count, so an empty folder left behind (as opt after its file is
        // deleted) does not show in a tree.
        if (!it->is_regular_file())
            continue;
        std::string relative = Narrow(std::filesystem::relative(it->path(), root).wstring());
        // relative() may give forward slashes; turning them into backslashes makes keys match
        // expectations written as "etc\\motd".
        std::replace(relative.begin(), relative.end(), '/', '\\');
        // A file that cannot be read shows up as a mismatching value in the comparison instead of
        // stopping the walk.
        files[relative] = ReadBytes(Narrow(it->path().wstring())).value_or("<unreadable>");
    }
    return files;
}

using Tree = std::map<std::string, std::string>;

// Adds to BootOptionsTest a source drive holding the sample config, plus helpers that press the
// root-copy field's button, queue the browser's answer and fix the answer to the replace/merge
// question.
class RootCopyTest : public BootOptionsTest {
  protected:
    void SetUp() override {
        BootOptionsTest::SetUp();
        // If the base SetUp hit a fatal assertion, the fixture is incomplete, so nothing is
        // written to the source.
        if (HasFatalFailure())
            return;
        // The source image's own root copy, as the sample image has it.
        source.Write("isolinux.cfg", std::string(kSampleConfig));
    }
    // The image's motd has the same relative path as the user's etc\motd, while hostname exists
    // only here; that lets merge be told apart from replace.
    void GiveSourceRootCopy() {
        source.Write("rootcopy\\etc\\hostname", "vrel-sample\n");
        source.Write("rootcopy\\etc\\motd", "from the image\n");
    }
    // The user's folder, with files at etc\motd and opt\x.
    std::string UserFolder(const std::string& name) {
        // Each name gets its own folder under Work()\mine, so runs within one test never reuse a
        // folder.
        const std::string folder = Work() + "mine\\" + name;
        WriteFileAt(folder + "\\etc\\motd", "mine\n");
        WriteFileAt(folder + "\\opt\\x", "x\n");
        return folder;
    }
    // Chooses a folder in the browser, as the user does with the field's button.
    void Choose(const std::optional<std::string>& folder) {
        // The answer is queued before Browse because the browser takes it from the queue while
        // Browse runs. std::nullopt acts as the user cancelling the browser.
        prompts->folderAnswers.push_back(folder);
        form->BootOptions.JvDirectoryRootCopy.Browse();
    }
    void Answer(int answer) {
        // Every later dialog gets this same answer until onDialog is replaced. The dialog's name
        // and the callback are ignored.
        prompts->onDialog = [answer](std::string_view, const std::function<int()>&) {
            return answer;
        };
    }
    Tree Workspace() { return TreeOf(form->WorkRootCopyDir); }
    std::string Field() { return form->BootOptions.JvDirectoryRootCopy.Folder(); }
};

// The source has no rootcopy folder here, so no question is asked. Choosing a folder also empties
// the wallpaper field.
TEST_F(RootCopyTest, WithoutARootCopyOnTheSourceTheFolderIsCopiedWithoutAQuestion) {
    const std::string mine = UserFolder("plain");
    form->BootOptions.JvFilenameEditWallpaper.SetFileName(R"(C:\pictures\sea.jpg)");
    Choose(mine);
    EXPECT_TRUE(prompts->dialogs.empty());
    EXPECT_EQ(Workspace(), (Tree{{"etc\\motd", "mine\n"}, {"opt\\x", "x\n"}}));
    EXPECT_TRUE(form->RootCopyPresent);
    EXPECT_EQ(Field(), mine);
    EXPECT_EQ(form->BootOptions.JvFilenameEditWallpaper.FileName(), "");
    EXPECT_EQ(form->JvStatusBar1.SimpleText(),
              "Add the NEW rootcopy files and folders. Please wait...");
    EXPECT_TRUE(form->JvWizardInteriorPage5.ButtonEnabled(ui::WizardButton::Next));
    EXPECT_TRUE(form->JvWizardInteriorPage5.ButtonEnabled(ui::WizardButton::Back));
}

// The answer constants are what the question dialog returns for each choice; Cancel is covered
// separately below.
TEST_F(RootCopyTest, ReplaceMergeAndCancelWhenTheSourceHasARootCopy) {
    GiveSourceRootCopy();
    struct Case {
        const char* name;
        int answer;
        Tree workspace;
        const char* status;
    };
    const Case cases[] = {
        {"replace",
         razoviv::kRootCopyReplace,
         {{"etc\\motd", "mine\n"}, {"opt\\x", "x\n"}},
         "Add the NEW rootcopy files and folders...."},
        // Merge: the image's files stay, the user's land at the same relative place and
        // replace the image's file of the same path.
        {"merge",
         razoviv::kRootCopyMerge,
         {{"etc\\hostname", "vrel-sample\n"}, {"etc\\motd", "mine\n"}, {"opt\\x", "x\n"}},
         "Add the NEW and overwrite the original rootcopy files and folders. Please wait..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever an earlier run left in the workspace goes.
        WriteFileAt(form->WorkRootCopyDir + "\\stale\\file", "stale\n");
        const std::string mine = UserFolder(c.name);
        Answer(c.answer);
        prompts->dialogs.clear();
        Choose(mine);
        // Exactly one dialog, named "rootcopy", is asked per choice.
        EXPECT_EQ(prompts->dialogs, std::vector<std::string>{"rootcopy"});
        EXPECT_EQ(Workspace(), c.workspace);
        EXPECT_TRUE(form->RootCopyPresent);
        EXPECT_TRUE(form->BootOptions.JvDirectoryRootCopy.Enabled());
        EXPECT_EQ(form->JvStatusBar1.SimpleText(), c.status);
        EXPECT_TRUE(prompts->messages.empty());
    }
}

// Cancel on the first question leaves the field empty and never creates the workspace folder.
TEST_F(RootCopyTest, CancelOnTheFirstChoiceCopiesNothing) {
    GiveSourceRootCopy();
    Answer(IDCANCEL);
    Choose(UserFolder("cancelled"));
    EXPECT_EQ(Field(), "");
    EXPECT_FALSE(FileExists(form->WorkRootCopyDir));
    EXPECT_FALSE(form->RootCopyPresent);
    EXPECT_EQ(prompts->dialogs.size(), 1u);
}

// First choice: "first" is copied with Replace.
TEST_F(RootCopyTest, CancelAfterAnEarlierChoiceAsksAgainForTheEarlierFolder) {
    GiveSourceRootCopy();
    const std::string first = UserFolder("first");
    Answer(razoviv::kRootCopyReplace);
    Choose(first);
    // Cancel for the second folder; the earlier folder is back in the field and, being a
    // change, asked for once more (Replace).
    int asked = 0;
    // For the second folder, the first question gets Cancel. The field then reverts to "first",
    // which counts as a change and asks again; the second question gets Replace. So asked ends at
    // 2, and the workspace holds first's files but not only-second.
    prompts->onDialog = [&asked](std::string_view, const std::function<int()>&) {
        return ++asked == 1 ? IDCANCEL : razoviv::kRootCopyReplace;
    };
    WriteFileAt(Work() + "mine\\second\\only-second", "2\n");
    Choose(Work() + "mine\\second");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Field(), first);
    EXPECT_EQ(Workspace(), (Tree{{"etc\\motd", "mine\n"}, {"opt\\x", "x\n"}}));
}

TEST_F(RootCopyTest, ChoosingTheShownFolderAgainRunsNothing) {
    const std::string mine = UserFolder("same");
    Choose(mine);
    // A second copy would bring this back.
    DeleteFileW(Widen(form->WorkRootCopyDir + "\\opt\\x").c_str());
    RemoveDirectoryW(Widen(form->WorkRootCopyDir + "\\opt").c_str());
    // The wallpaper set here must survive, unlike the first choice in the tests above, which
    // clears it.
    form->BootOptions.JvFilenameEditWallpaper.SetFileName(R"(C:\pictures\sea.jpg)");
    Choose(mine);
    EXPECT_EQ(Workspace(), (Tree{{"etc\\motd", "mine\n"}}));
    EXPECT_EQ(form->BootOptions.JvFilenameEditWallpaper.FileName(), R"(C:\pictures\sea.jpg)");
}

TEST_F(RootCopyTest, TheBrowserStartsInTheLocalFolderAndRemembersTheFieldBeforeIt) {
    const std::string mine = UserFolder("start");
    // The browser's start folder comes from the module page's directory list box, as it shows it,
    // not from the field or from the last chosen folder.
    form->AddModules.JvDirectoryListBox2.SetDirectory(mine);
    const std::string shown = form->AddModules.JvDirectoryListBox2.Directory();
    Choose(mine + "\\etc");
    // Both requests start at the same folder even after "etc" was chosen. The cancelled second
    // browse keeps the field, the RootCopyDialogDir value and the workspace from the first choice.
    Choose(std::nullopt); // the browser cancelled: nothing changes
    EXPECT_EQ(prompts->folderTitles, (std::vector<std::string>{"Select your rootcopy folder",
                                                               "Select your rootcopy folder"}));
    EXPECT_EQ(prompts->folderStarts, (std::vector<std::string>{shown, shown}));
    EXPECT_EQ(form->RootCopyDialogDir, mine + "\\etc");
    EXPECT_EQ(Field(), mine + "\\etc");
    // Choosing etc itself puts its contents at the workspace root, so motd has no etc prefix.
    EXPECT_EQ(Workspace(), (Tree{{"motd", "mine\n"}}));
}

TEST_F(RootCopyTest, FolderNamesWithBlanksAndSpecialCharacters) {
    GiveSourceRootCopy();
    // Blanks, & % ! ^ and an accented letter: nothing on the way may take them for syntax.
    const std::string name = "my root & 100% ! ^ caf\xc3\xa9";
    // Each answer gets its own folder, named with the number appended, so the two runs do not
    // overwrite each other.
    for (int answer : {razoviv::kRootCopyReplace, razoviv::kRootCopyMerge}) {
        SCOPED_TRACE(answer);
        const std::string mine = UserFolder(name + std::to_string(answer));
        WriteFileAt(mine + "\\usr\\r\xc3\xa9sum\xc3\xa9 & co.txt", "special\n");
        Answer(answer);
        Choose(mine);
        Tree tree = Workspace();
        EXPECT_EQ(tree["usr\\r\xc3\xa9sum\xc3\xa9 & co.txt"], "special\n");
        EXPECT_EQ(tree["etc\\motd"], "mine\n");
        // The image's hostname survives only a merge: Merge gives count 1, Replace gives 0.
        EXPECT_EQ(tree.count("etc\\hostname"), answer == razoviv::kRootCopyMerge ? 1u : 0u);
    }
}

TEST_F(RootCopyTest, ChoosingTheWorkspaceRootCopyItselfCopiesNothing) {
    WriteFileAt(form->WorkRootCopyDir + "\\etc\\kept", "kept\n");
    form->BootOptions.JvFilenameEditWallpaper.SetFileName(R"(C:\pictures\sea.jpg)");
    // The workspace is chosen as its own source: no question and no copy. Its kept file stays, it
    // still counts as a root copy, and the wallpaper field is emptied.
    Choose(form->WorkRootCopyDir);
    EXPECT_TRUE(prompts->dialogs.empty());
    EXPECT_EQ(Workspace(), (Tree{{"etc\\kept", "kept\n"}}));
    EXPECT_TRUE(form->RootCopyPresent);
    EXPECT_EQ(form->BootOptions.JvFilenameEditWallpaper.FileName(), "");
}

TEST_F(RootCopyTest, AFolderOfEmptyFilesIsNoRootCopy) {
    const std::string mine = Work() + "mine\\empty";
    // A zero-byte file is still copied, but a folder holding only empty files does not set
    // RootCopyPresent.
    WriteFileAt(mine + "\\etc\\nothing", "");
    Choose(mine);
    EXPECT_TRUE(FileExists(form->WorkRootCopyDir + "\\etc\\nothing"));
    EXPECT_FALSE(form->RootCopyPresent);
}

TEST_F(RootCopyTest, TheWallpaperDialogDeletesTheThreeWallpaperFiles) {
    const std::string root = form->WorkRootCopyDir;
    const std::string kde = root + "\\opt\\kde\\share\\wallpapers\\vrel-wallpaper.jpg";
    const std::string gnox = root + "\\usr\\share\\pixmaps\\backgrounds\\gnox.png";
    const std::string xfce = root + "\\usr\\share\\xfce4\\backdrops\\vrel-wallpaper.jpg";
    const std::string other = root + "\\usr\\share\\xfce4\\backdrops\\other.jpg";
    // The four files are rewritten at the start of each round, so the cancelled round checks
    // deletion again. Both an accepted and a cancelled wallpaper browse delete the three named
    // files and leave other.jpg.
    for (bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "chosen" : "cancelled");
        for (const std::string& f : {kde, gnox, xfce, other})
            WriteFileAt(f, "picture");
        // gnox.png is given its own attribute before the browse, and it must still be deleted like
        // the other two.
        SetFileAttributesW(Widen(gnox).c_str(), FILE_ATTRIBUTE_ARCHIVE);
        prompts->fileAnswers.push_back(chosen ? std::optional<std::string>(R"(C:\sea.png)")
                                              : std::nullopt);
        form->BootOptions.JvFilenameEditWallpaper.Browse();
        EXPECT_FALSE(FileExists(kde));
        EXPECT_FALSE(FileExists(gnox));
        EXPECT_FALSE(FileExists(xfce));
        EXPECT_TRUE(FileExists(other));
        ASSERT_FALSE(prompts->fileRequests.empty());
        EXPECT_EQ(prompts->fileRequests.back().filter,
                  "Wallpapers (*.jpg;*.png)|*.jpg;*.png|All files (*.*)|*.*");
    }
    // A path typed into the field deletes nothing.
    WriteFileAt(kde, "picture");
    // Only Browse deletes files; setting the name directly, as typing does, leaves kde in place.
    form->BootOptions.JvFilenameEditWallpaper.SetFileName(R"(C:\typed.jpg)");
    EXPECT_TRUE(FileExists(kde));
}

TEST_F(RootCopyTest, ShellCopyMakesTheTargetOrCopiesIntoIt) {
    const std::string mine = UserFolder("shell");
    const std::string made = Work() + "made";
    // Without a trailing backslash, the missing target is created and receives the folder's
    // contents.
    EXPECT_TRUE(form->ShellCopyFiles(mine, made));
    EXPECT_EQ(TreeOf(made), (Tree{{"etc\\motd", "mine\n"}, {"opt\\x", "x\n"}}));

    const std::string existing = Work() + "existing";
    CreateDirectoryW(Widen(existing).c_str(), nullptr);
    // With a trailing backslash on an existing folder, the source folder itself lands inside it,
    // as existing\shell.
    EXPECT_TRUE(form->ShellCopyFiles(mine, existing + "\\"));
    EXPECT_EQ(TreeOf(existing), (Tree{{"shell\\etc\\motd", "mine\n"}, {"shell\\opt\\x", "x\n"}}));

    // A source that does not exist makes the copy report false.
    EXPECT_FALSE(form->ShellCopyFiles(Work() + "missing", Work() + "nowhere"));
}

TEST_F(RootCopyTest, CopyOriginalRootCopyWithAndWithoutTheFolderOnTheDrive) {
    WriteFileAt(form->WorkRootCopyDir + "\\stale", "stale\n");
    // The source drive has no rootcopy folder yet. The call still returns true, removes the stale
    // workspace and clears RootCopyPresent.
    EXPECT_TRUE(form->CopyOriginalRootCopy(source.Letter()));
    EXPECT_FALSE(FileExists(form->WorkRootCopyDir));
    EXPECT_FALSE(form->RootCopyPresent);

    GiveSourceRootCopy();
    // Once the image has a rootcopy folder, its files are copied into the workspace unchanged and
    // no message is shown.
    EXPECT_TRUE(form->CopyOriginalRootCopy(source.Letter()));
    EXPECT_EQ(Workspace(),
              (Tree{{"etc\\hostname", "vrel-sample\n"}, {"etc\\motd", "from the image\n"}}));
    EXPECT_TRUE(form->RootCopyPresent);
    EXPECT_TRUE(prompts->messages.empty());
}

} // namespace

namespace {

TEST_F(RootCopyTest, AMergeWhoseImageRootCopyCannotBeCopiedIsReportedAndDisablesTheField) {
    GiveSourceRootCopy();
    // A file where the copy must make its folder: the shell's copy fails.
    WriteBytes(form->WorkRootCopyDir, "in the way");
    Answer(razoviv::kRootCopyMerge);
    Choose(UserFolder("merge-failed"));

    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_EQ(prompts->messages[0].text,
              "The original rootcopy folder could not been copied..\r\nThe rootcopy folder is to "
              "big or it contains none standard filenames");
    EXPECT_EQ(prompts->messages[0].caption, "Kelvra creator");
    // MB_ICONMASK keeps only the icon bits, so only the warning icon is checked and any button
    // flags do not matter.
    EXPECT_EQ(prompts->messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_FALSE(form->RootCopyPresent);
    // Disabled for good: the build then keeps the image's own rootcopy folder.
    EXPECT_FALSE(form->BootOptions.JvDirectoryRootCopy.Enabled());
}

} // namespace
