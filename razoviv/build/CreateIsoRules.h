#pragma once
// The image build's files, line by line: exclude.lst, include.lst and CreateISO.bat, and the
// run's verdict. Everything the writer reads is in one snapshot taken on the UI thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

inline constexpr std::string_view kCreateIsoFunctionText =
    "Create a modified Vrel ISO image using mkisofs.exe";

// What the build writes its files from: the form's lists and options at the moment Create ISO
// was pressed.
struct CreateIsoSnapshot {
    bool isWinNT = true;
    char sourceDrive = '\0';
    std::string programFolder; // with its trailing backslash
    std::string workDir;       // without a trailing backslash
    std::string workRootCopyDir, excludeListFile, includeListFile, xcopyExe;
    std::string newImage; // the new-name field's text
    std::string partImage; // what mkisofs writes; it takes newImage's name after a good run
    bool rootCopyPresent = false;
    bool rootCopyFieldEnabled = false;
    std::string wallpaper;
    std::vector<std::string> modules, optional, extra; // local files to add
    std::vector<std::string> removals;                 // installed modules on the source drive
};

// The name mkisofs writes the image under: beside the new image, one that does not exist yet
// ("new.iso.kelvra-part", then "new.iso.kelvra-part2", ...), so that an existing file of the
// new name stays until the run has succeeded and nobody else's file is overwritten.
inline constexpr std::string_view kPartSuffix = ".kelvra-part";
std::string PartImageName(const std::string& newImage,
                          const std::function<bool(const std::string&)>& exists);

// The image's files that added modules take the place of: for each module added to /modules
// or /optional whose name in the image is a file of the source's folder of that name, the
// source's file (drive, folder and the name as the source spells it: E:\modules\office.mo).
// imageName(path) gives the name of the file at path as the disk spells it, or nothing.
// mkisofs refuses two files of one name; whoever adds a module of the image's name means to
// replace it.
std::vector<std::string>
ReplacedImageFiles(char sourceDrive, const std::vector<std::string>& modules,
                   const std::vector<std::string>& optional,
                   const std::function<std::optional<std::string>(const std::string&)>& imageName);
// The removal list with the replaced files added, each once (letter case ignored, as the
// source drive compares names).
std::vector<std::string> WithReplacedFiles(std::vector<std::string> removals,
                                           const std::vector<std::string>& replaced);
// The status bar's text when an added file replaces one of the image's.
std::string ReplacesText(std::string_view added, std::string_view imageName);

// What the lists need from the file system.
struct FileQueries {
    std::function<bool(const std::string&)> exists;
    // The 8.3 form of an existing path; empty when the path does not exist.
    std::function<std::string(const std::string&)> shortPath;
};

// A name as it goes into the image: space % & ' ( ) ` become underscores.
std::string ImageNameOf(std::string_view name);
// The folder of a full path as mkisofs walks it: E:\Modules\kde.mo gives /modules/.
std::string ImageFolderOf(std::string_view path);

std::vector<std::string> ExcludeListLines(const CreateIsoSnapshot& s, const FileQueries& fs);
// One graft line: target (the image's name) and source (a path of this machine), escaped.
std::string GraftLine(std::string_view target, std::string_view source);
std::vector<std::string> IncludeListLines(const CreateIsoSnapshot& s, const FileQueries& fs);

// Paths as the batch file may hold them (the console's code page can show them).
struct BatchPaths {
    std::string programFolder, newImageShort, includeListFile, excludeListFile, xcopyExe;
};
std::vector<std::string> CreateIsoBatchLines(const CreateIsoSnapshot& s, const BatchPaths& p);

// The tools whose status CreateISO.bat records in CreateISO.log.
inline constexpr std::string_view kMkisofsTool = "mkisofs.exe";
inline constexpr std::string_view kCopyTool = "xcopy";

// A build succeeded when the batch file recorded mkisofs's status as zero (its last record in
// the log says so) and the new image holds data.
bool BuildSucceeded(std::string_view log, long long imageSize);

// Why mkisofs stopped, as it said it: its last error line ("mkisofs: ...", "genisoimage: ...",
// also after the tool's path) before the batch file's own lines; empty when it wrote none.
std::string BuildFailureReason(std::string_view log);
// "Couldn't create <image>." with the reason on a line of its own, when there is one, and the
// hint to the log.
std::string BuildFailureMessage(std::string_view image, std::string_view log);

} // namespace kelvra::razoviv
