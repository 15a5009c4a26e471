#pragma once
// Fixtures of the "Modify boot options" tests: the wizard's form started with a workspace of
// the test's own, and a folder laid out like the root of a Vrel image at a drive letter of
// the prefix, where a mounted image or a CD would be.
#include "razoviv_startup_fixture.h"
#include "support/Pump.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kelvra::test {

// Records every prompt like TestPrompter; a dialog can also be answered by a function that
// acts as the user would (fill the password entries, press a button) or runs the real one.
class DialogPrompter : public TestPrompter {
  public:
    std::function<int(std::string_view kind, const std::function<int()>& show)> onDialog;
    int Dialog(std::string_view kind, const std::function<int()>& show) override {
        if (!onDialog)
            return TestPrompter::Dialog(kind, show);
        dialogs.emplace_back(kind);
        return onDialog(kind, show);
    }
    // What the folder browser was opened with.
    std::vector<std::string> folderTitles, folderStarts;
    std::optional<std::string> ChooseFolder(HWND owner, const std::string& title,
                                            const std::string& initialDir) override {
        folderTitles.push_back(title);
        folderStarts.push_back(initialDir);
        return TestPrompter::ChooseFolder(owner, title, initialDir);
    }
};

// The isolinux.cfg of the sample image: two labels, the second append line last.
inline constexpr std::string_view kSampleConfig =
    "default vrel\r\nprompt 1\r\ntimeout 50\r\n\r\nlabel vrel\r\nkernel boot/vmlinuz\r\n"
    "append initrd=boot/initrd.gz rw copy2ram gui autoexec=xconf;startx quiet\r\n\r\n"
    "label nogui\r\nkernel boot/vmlinuz\r\nappend initrd=boot/initrd.gz rw nodma noagp \r\n";

// A folder tree at a free drive letter, with files written through that letter.
class VrelDrive {
  public:
    explicit VrelDrive(UINT type = DRIVE_CDROM) {
        for (char letter = 'K'; letter <= 'W' && !drive_; ++letter) {
            auto drive = std::make_unique<PrefixDrive>(letter, type);
            if (drive->Defined()) {
                drive_ = std::move(drive);
                letter_ = letter;
            }
        }
    }
    bool Defined() const { return drive_ != nullptr; }
    char Letter() const { return letter_; }
    // "X:\"
    std::string Root() const { return std::string(1, letter_) + ":\\"; }
    // Writes a file below the root, with the folders it needs.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path path(Widen(Root() + relative));
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        WriteBytes(Root() + relative, bytes);
    }

  private:
    std::unique_ptr<PrefixDrive> drive_;
    char letter_ = '\0';
};

// Writes a file with the folders it needs (any path).
inline void WriteFileAt(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(Widen(path)).parent_path(), ec);
    WriteBytes(path, bytes);
}

class BootOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        started_ = std::make_unique<StartedForm>(programs_);
        ASSERT_TRUE(started_->started);
        prompts = std::make_unique<DialogPrompter>();
        form = started_->form.get();
        std::string w = work_.path();
        w.pop_back();
        form->WorkDir = w;
        form->WorkRootCopyDir = w + "\\rootcopy";
        form->BootConfigFile = w + "\\isolinux.cfg";
        form->BootConfigTempFile = w + "\\isolinux.tmp";
        ASSERT_TRUE(source.Defined()) << "no free drive letter for the source tree";
        form->SourceMode = razoviv::smFileDisk;
        form->MountDrive = source.Letter();
    }
    void TearDown() override {
        prompts.reset();
        started_.reset();
    }

    // Leaves the "Remove modules" page with Next, as the wizard's button does.
    void LeaveRemoveModules() {
        ASSERT_TRUE(form->JvWizard1.SetActivePage(form->JvWizardInteriorPage4));
        form->JvWizard1.Next();
    }
    void LeaveBootOptions() {
        ASSERT_TRUE(form->JvWizard1.SetActivePage(form->JvWizardInteriorPage5));
        form->JvWizard1.Next();
    }
    // A click of the user on a check box.
    static void Click(ui::CheckBox& box) { SendMessageW(box.Handle(), BM_CLICK, 0, 0); }

    const std::string& Work() const { return work_.path(); }

    VrelDrive source;
    std::unique_ptr<DialogPrompter> prompts;
    razoviv::TMainForm* form = nullptr;

  private:
    ProgramFolder programs_{{"isolinux.bin", "Mkisofs.exe"}};
    TempFolder work_;
    std::unique_ptr<StartedForm> started_;
};

} // namespace kelvra::test
