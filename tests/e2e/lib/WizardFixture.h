#pragma once
// What the wizard's end-to-end tests share: where the program, the bridges and the tools lie
// in the build tree, the program folder assembled from them, the FileDisk driver's stand-in,
// and the page on show. Included by test files only (the build tree's paths come from their
// target's definitions).
#include "Automation.h"
#include "common/Unicode.h"

#include <initializer_list>
#include <string>

namespace kelvra::e2e {

inline const std::string kRazovivExe = DosPath(KELVRA_BUILD_DIR "/razoviv/KelvraRazoviv.exe");
inline const std::string kBridges = DosPath(KELVRA_BUILD_DIR "/tools/bridge") + "\\";
inline const std::string kIsolinuxBin = DosPath("/usr/lib/ISOLINUX/isolinux.bin");
inline const std::string kSampleScript = KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh";
inline const std::string kFileDiskDriver = R"(C:\windows\system32\drivers\Filedisk.sys)";
// Where the tests keep a screenshot of each page they pass, for review.
inline const std::string kScreenshots = DosPath(KELVRA_BUILD_DIR "/screenshots") + "\\";

inline bool CopyFileTo(const std::string& from, const std::string& to) {
    return CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE) != FALSE;
}

// The page on show: the wizard's visible page window, named after the page.
inline Window ShownPage(const Window& main) {
    for (const Window& w : main.Children("KelvraWindow"))
        if (w.Visible() && !w.Text().empty())
            return w;
    return Window();
}
inline std::string ShownPageName(const Window& main) {
    return ShownPage(main).Text();
}

// A program folder (ending in a backslash) with the wizard, isolinux.bin and the named bridges.
inline bool AssembleProgramFolder(const std::string& folder,
                                  std::initializer_list<const char*> bridges) {
    if (!CopyFileTo(kRazovivExe, folder + "KelvraRazoviv.exe") ||
        !CopyFileTo(kIsolinuxBin, folder + "isolinux.bin"))
        return false;
    for (const char* bridge : bridges)
        if (!CopyFileTo(kBridges + bridge, folder + bridge))
            return false;
    return true;
}

// The FileDisk driver that the wizard looks for, as a stand-in file for the life of the object;
// a driver file that was there before is left alone.
class FileDiskDriverStandIn {
  public:
    FileDiskDriverStandIn() : wasThere_(FileExists(kFileDiskDriver)) {
        if (!wasThere_)
            placed_ = WriteBytes(kFileDiskDriver, "stand-in driver");
    }
    ~FileDiskDriverStandIn() {
        if (placed_)
            DeleteFileW(Widen(kFileDiskDriver).c_str());
    }
    FileDiskDriverStandIn(const FileDiskDriverStandIn&) = delete;
    FileDiskDriverStandIn& operator=(const FileDiskDriverStandIn&) = delete;
    bool Ready() const { return wasThere_ || placed_; }

  private:
    bool wasThere_;
    bool placed_ = false;
};

} // namespace kelvra::e2e
