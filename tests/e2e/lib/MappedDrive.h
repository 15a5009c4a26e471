#pragma once
// A drive letter mapped in the Wine prefix to a folder, as long as the object lives.
#include "Automation.h"

#include <windows.h>

#include <string>

namespace kelvra::e2e {

class MappedDrive {
  public:
    explicit MappedDrive(const std::string& folder) {
        // dosdevices/c: is the link of drive C:; the new one goes beside it.
        std::string c = UnixPath("C:\\");
        while (!c.empty() && c.back() == '/')
            c.pop_back();
        const std::string dosdevices = c.substr(0, c.rfind('/') + 1);
        DWORD used = GetLogicalDrives();
        for (char letter = 'P'; letter <= 'Y'; ++letter) {
            if (used & (1u << (letter - 'A')))
                continue;
            std::string link = dosdevices + static_cast<char>(letter - 'A' + 'a') + ":";
            std::string target = UnixPath(folder);
            if (RunUnix("/bin/ln", {"-s", target, link}) == 0) {
                letter_ = letter;
                link_ = link;
            }
            break;
        }
    }
    ~MappedDrive() {
        if (!link_.empty())
            RunUnix("/bin/rm", {"-f", link_});
    }
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;
    char Letter() const { return letter_; }

  private:
    char letter_ = 0;
    std::string link_;
};

// Makes a folder unwritable for everyone, root included (the tests run as root under Wine,
// where permission bits do not stop anything), until the object goes. Made() is false where
// the file system or the user cannot do that.
class UnwritableFolder {
  public:
    explicit UnwritableFolder(const std::string& folder) : unix_(UnixPath(folder)) {
        made_ = RunUnix("/usr/bin/chattr", {"+i", unix_}) == 0;
    }
    ~UnwritableFolder() {
        if (made_)
            RunUnix("/usr/bin/chattr", {"-i", unix_});
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    bool Made() const { return made_; }

  private:
    std::string unix_;
    bool made_ = false;
};

} // namespace kelvra::e2e
