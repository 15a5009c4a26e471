#pragma once
// What the build tests share: a program folder with the real Mkisofs bridge and boot loader,
// a Vrel-like tree at a drive letter, Unix tools run from the test, and the build run itself.
#include "Bridge.h"
#include "razoviv_startup_fixture.h"
#include "support/Pump.h"

#include <set>

namespace kelvra::test {

inline std::string DosPathOf(const std::string& unixPath) {
    return bridge::DosPathOf(unixPath).value_or("");
}

// A bridge as built beside the tests.
inline std::string BridgePath(const std::string& name) {
    return DosPathOf(std::string(KELVRA_BRIDGE_DIR) + "/" + name);
}

// Runs a shell command line on the Unix side; its output goes to a file read back here.
inline std::string UnixOutput(const std::string& command, const TempFolder& scratch) {
    const std::string out = scratch.path() + "unix-output.txt";
    DeleteFileW(Widen(out).c_str());
    bridge::RunUnixProgram("/bin/sh", {"-c", command + " >'" + UnixPathOf(out) + "' 2>&1"});
    return ReadBytes(out).value_or("");
}

inline void PutFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Widen(path)).parent_path());
    WriteBytes(path, bytes);
}

inline void CopyFrom(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(std::filesystem::path(Widen(to)).parent_path());
    ASSERT_TRUE(CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE)) << from << " " << to;
}

// A folder in which nothing can be created: its write permission taken away, and where that
// does not hold (the tests may run as root), a read-only bind mount over it.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const TempFolder& scratch)
        : scratch_(scratch), path_(scratch.Sub("read-only")), unix_(UnixPathOf(path_)) {
        UnixOutput("chmod 555 '" + unix_ + "'", scratch_);
        if (Writable()) {
            UnixOutput("mount --bind -o ro '" + unix_ + "' '" + unix_ + "'", scratch_);
            mounted_ = true;
        }
    }
    ~ReadOnlyFolder() {
        if (mounted_)
            UnixOutput("umount '" + unix_ + "'", scratch_);
        UnixOutput("chmod 755 '" + unix_ + "'", scratch_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    const std::string& Path() const { return path_; }
    bool Writable() const {
        const std::string probe = path_ + "probe";
        HANDLE h =
            CreateFileW(Widen(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(h);
        DeleteFileW(Widen(probe).c_str());
        return true;
    }

  private:
    const TempFolder& scratch_;
    std::string path_, unix_;
    bool mounted_ = false;
};

// The names in an ISO image, Rock Ridge, one per line.
inline std::set<std::string> ImageNames(const std::string& image, const TempFolder& scratch) {
    std::set<std::string> names;
    std::string listing = UnixOutput("isoinfo -R -f -i '" + UnixPathOf(image) + "'", scratch);
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        if (end > start)
            names.insert(listing.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

inline std::string ImageFile(const std::string& image, const std::string& name,
                             const TempFolder& scratch) {
    return UnixOutput("isoinfo -R -i '" + UnixPathOf(image) + "' -x '" + name + "'", scratch);
}

// The Vrel tree of the sample image script, with a few more files the lists act on.
inline void LayOutVrelTree(const std::string& root) {
    CopyFrom(DosPathOf("/usr/lib/ISOLINUX/isolinux.bin"), root + "isolinux.bin");
    PutFile(root + "isolinux.cfg", "default vrel\r\nappend initrd=boot/initrd.gz rw\r\n");
    PutFile(root + "livecd.sgn", "Vrel sample\n");
    PutFile(root + "base\\bin.mo", "bin module");
    PutFile(root + "boot\\vmlinuz", "kernel");
    PutFile(root + "modules\\office.mo", "office module");
    PutFile(root + "modules\\games.mo", "games module");
    PutFile(root + "optional\\devel.mo", "devel module");
    PutFile(root + "extra\\README.txt", "Files in /extra are copied to the live system.\n");
    PutFile(root + "rootcopy\\etc\\hostname", "vrel-sample\n");
    PutFile(root + "rootcopy\\etc\\rc.d\\rc3.d\\Setup.mountextra", "image script\n");
    PutFile(root + "rootcopy\\usr\\share\\xfce4\\backdrops\\vrel-wallpaper.jpg", "old wallpaper");
}

// The first letter from P: on that Wine has not given out.
inline char FreeTestLetter() {
    for (char c = 'P'; c <= 'Y'; ++c)
        if (!DriveInUse(c))
            return c;
    return '\0';
}

// A started wizard whose program folder holds the real Mkisofs bridge and boot loader, with
// a Vrel tree at a drive letter taken for a mounted image.
struct BuildFixture {
    explicit BuildFixture(const std::string& programSubfolder = {})
        : program({"KelvraRazoviv.exe"}, programSubfolder) {
        CopyFrom(BridgePath("Mkisofs.exe"), program.Path() + "Mkisofs.exe");
        CopyFrom(DosPathOf("/usr/lib/ISOLINUX/isolinux.bin"), program.Path() + "isolinux.bin");
        drive = std::make_unique<PrefixDrive>(FreeTestLetter());
        if (drive->Defined())
            LayOutVrelTree(drive->Root());
        started = std::make_unique<StartedForm>(program);
        form = started->form.get();
        form->SourceMode = razoviv::smFileDisk;
        form->MountDrive = drive->Root()[0];
        form->Source.JvFilenameEditISOFilename.SetFileName(scratch.path() + "vrel.iso");
        form->JvWizard1.SetActivePage(form->JvWizardInteriorPage6);
    }
    ~BuildFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(Widen(form->WorkRootCopyDir)), ignored);
    }
    bool Ready() const { return started->started && drive->Defined(); }
    TestPrompter& Prompts() { return started->prompts; }

    // Presses Create ISO and waits for the run's last message.
    void RunBuild(const std::string& newImage) {
        Prompts().messages.clear();
        form->Build.JvComboEditNewISOName.SetFileName(newImage);
        form->Build.JvXPButton1.Click();
        EXPECT_TRUE(PumpUntil(
            [&] {
                return !form->Build.JvThreadCreateISO.Running() && !Prompts().messages.empty() &&
                       !form->Build.JvTimerCreateISO.Enabled();
            },
            180000));
    }
    std::string LastMessage() {
        return Prompts().messages.empty() ? std::string() : Prompts().messages.back().text;
    }

    TempFolder scratch;
    ProgramFolder program;
    std::unique_ptr<PrefixDrive> drive;
    std::unique_ptr<StartedForm> started;
    razoviv::TMainForm* form = nullptr;
};

} // namespace kelvra::test
