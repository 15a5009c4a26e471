#pragma once
// A Vrel tree at a CD drive letter of the prefix, where the wizard's CD-ROM source finds it:
// the marker files, a module, a root copy and the sample image's isolinux.cfg (or another).
#include "Automation.h"
#include "support/PrefixDrive.h"
#include "common/Unicode.h"

#include <memory>
#include <string>

namespace kelvra::e2e {

inline constexpr const char* kSampleIsolinuxCfg =
    "default vrel\r\nprompt 1\r\ntimeout 50\r\n\r\nlabel vrel\r\nkernel boot/vmlinuz\r\n"
    "append initrd=boot/initrd.gz rw copy2ram gui autoexec=xconf;startx quiet\r\n\r\n"
    "label nogui\r\nkernel boot/vmlinuz\r\nappend initrd=boot/initrd.gz rw nodma\r\n";

// A drive at the first free letter from D: on, of the given type, backed by a fresh folder.
inline std::unique_ptr<test::PrefixDrive> FreePrefixDrive(UINT type) {
    for (char letter = 'D'; letter <= 'W'; ++letter) {
        auto drive = std::make_unique<test::PrefixDrive>(letter, type);
        if (drive->Defined())
            return drive;
    }
    return nullptr;
}

// The wizard's temporary folder on a drive of its own, and with it its workspace (KelvraTemp
// at that drive's root), so that no other test's files answer for it.
struct WorkspaceDrive {
    std::unique_ptr<test::PrefixDrive> drive = FreePrefixDrive(DRIVE_FIXED);
    std::string tempFolder, work;

    WorkspaceDrive() {
        if (!drive)
            return;
        tempFolder = drive->Root() + "temp";
        CreateDirectoryW(Widen(tempFolder).c_str(), nullptr);
        work = drive->Root() + "KelvraTemp\\";
    }
    explicit operator bool() const { return drive != nullptr; }
    // The wizard started with TEMP and TMP there.
    Program Start(const std::string& exe) const {
        return Program::Start(exe, {}, {{"TEMP", tempFolder}, {"TMP", tempFolder}});
    }
};

class VrelDisc {
  public:
    explicit VrelDisc(const std::string& isolinuxCfg = kSampleIsolinuxCfg)
        : drive_(FreePrefixDrive(DRIVE_CDROM)) {
        if (!drive_)
            return;
        const std::string root = drive_->Root();
        for (const char* folder :
             {"base", "boot", "modules", "optional", "extra", "rootcopy", "rootcopy\\etc"})
            CreateDirectoryW(Widen(root + folder).c_str(), nullptr);
        ok_ = WriteBytes(root + "livecd.sgn", "Vrel sample\n") &&
              WriteBytes(root + "base\\bin.mo", "module") &&
              WriteBytes(root + "modules\\office.mo", "module") &&
              WriteBytes(root + "rootcopy\\etc\\hostname", "vrel-sample\n") &&
              WriteBytes(root + "isolinux.cfg", isolinuxCfg);
    }
    explicit operator bool() const { return ok_; }
    std::string Root() const { return drive_ ? drive_->Root() : std::string(); }

  private:
    std::unique_ptr<test::PrefixDrive> drive_;
    bool ok_ = false;
};

} // namespace kelvra::e2e
