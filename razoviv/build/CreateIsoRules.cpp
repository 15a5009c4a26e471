/*
 * Turns a snapshot of the form into the lines of exclude.lst, include.lst and CreateISO.bat, and
 * reads the log the batch leaves to judge the run. The exclude list names files that mkisofs would
 * otherwise take from the source root, and the include list grafts replacements onto the same
 * image paths, so the two must agree name for name: the wallpaper, rootcopy and extra entries
 * appear in both. The batch runs mkisofs with both lists against the same root, SourceRootOf, that
 * the exclusions are built on. BuildFailureReason and BuildSucceeded read back the status records
 * the batch writes into CreateISO.log.
 */
#include "CreateIsoRules.h"

#include "common/BatchBanner.h"
#include "common/BatchText.h"
#include "common/GraftText.h"
#include "common/PathText.h"
#include "common/RunStatus.h"

#include <cctype>

namespace kelvra::razoviv {

namespace {

// Excluded whenever extra files are added; IncludeListLines grafts the program folder's copy here
// only when the workspace holds none.
constexpr const char* kMountExtraInImage = "rootcopy/etc/rc.d/rc3.d/Setup.mountextra";
// The three image paths that one chosen wallpaper replaces: each is excluded and then grafted from
// the same short path.
constexpr const char* kWallpaperNames[] = {
    "rootcopy/opt/kde/share/wallpapers/vrel-wallpaper.jpg",
    "rootcopy/usr/share/pixmaps/backgrounds/gnox.png",
    "rootcopy/usr/share/xfce4/backdrops/vrel-wallpaper.jpg",
};

// An empty or missing wallpaper file leaves all three default images in place.
bool WallpaperChosen(const CreateIsoSnapshot& s, const FileQueries& fs) {
    return !s.wallpaper.empty() && fs.exists(s.wallpaper);
}

// Both flags must hold; then the image's rootcopy contents are excluded and the workspace's folder
// is grafted in their place.
bool RootCopyReplaced(const CreateIsoSnapshot& s) {
    return s.rootCopyPresent && s.rootCopyFieldEnabled;
}

// mkisofs compares an exclusion with the path it walks: the source root as given on its
// command line, then the names below it. The NT family reads from "D://", Windows 95/98/ME
// from the copy in "./data".
std::string SourceRootOf(const CreateIsoSnapshot& s) {
    return s.isWinNT ? std::string(1, s.sourceDrive) + "://" : std::string("./data");
}

// The path mkisofs walks for a name below the root: the root and a slash unless the root
// ends with one.
std::string UnderRoot(const CreateIsoSnapshot& s, std::string_view below) {
    std::string root = SourceRootOf(s);
    // The root is never empty here, so back() is defined; "./data" becomes "./data/".
    if (root.back() != '/')
        root += '/';
    return root + std::string(below);
}

} // namespace

// Characters are replaced one for one, so the length is kept: "my file (1).mo" gives
// "my_file__1_.mo".
std::string ImageNameOf(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c == ' ' || c == '%' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '`')
            c = '_';
    return out;
}

std::string ImageFolderOf(std::string_view path) {
    // Trace for E:\Modules\kde.mo: the last backslash is at index 10, the kept "E:\Modules\"
    // becomes "e:/modules/", and dropping the first two characters (drive and colon) leaves
    // "/modules/". A path without a backslash gives an empty folder.
    size_t pos = path.rfind('\\');
    std::string folder(pos == std::string_view::npos ? std::string_view{}
                                                     : path.substr(0, pos + 1));
    for (char& c : folder) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folder.size() >= 2 ? folder.substr(2) : std::string();
}

std::string PartImageName(const std::string& newImage,
                          const std::function<bool(const std::string&)>& exists) {
    // The bare suffix is tried first, then numbers from 2 upward until exists reports no file; the
    // name is only known to be free at the moment of the check.
    std::string name = newImage + std::string(kPartSuffix);
    for (int n = 2; exists(name); ++n)
        name = newImage + std::string(kPartSuffix) + std::to_string(n);
    return name;
}

namespace {
// Case is folded for ASCII letters only; every other byte must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}
} // namespace

std::vector<std::string>
ReplacedImageFiles(char sourceDrive, const std::vector<std::string>& modules,
                   const std::vector<std::string>& optional,
                   const std::function<std::optional<std::string>(const std::string&)>& imageName) {
    std::vector<std::string> replaced;
    // Without a source drive there is no image to compare against, so nothing is replaced.
    if (sourceDrive == '\0')
        return replaced;
    struct Target {
        const char* folder;
        const std::vector<std::string>& items;
    };
    // modules is walked before optional, so the result lists the replacements in modules first.
    for (const Target& t : {Target{"modules", modules}, Target{"optional", optional}})
        for (const std::string& e : t.items) {
            // The folder is always spelled in lower case; only the file name comes back from
            // imageName in the disk's spelling.
            const std::string folder = std::string(1, sourceDrive) + ":\\" + t.folder + "\\";
            // The name the file takes in the image is looked up, not its local name, since that is
            // the name that would clash.
            if (std::optional<std::string> name = imageName(folder + ImageNameOf(FileNameOf(e))))
                replaced.push_back(folder + *name);
        }
    return replaced;
}

std::vector<std::string> WithReplacedFiles(std::vector<std::string> removals,
                                           const std::vector<std::string>& replaced) {
    for (const std::string& r : replaced) {
        bool listed = false;
        // removals grows as replacements are appended, so a name repeated within replaced is also
        // added only once.
        for (const std::string& e : removals)
            listed = listed || SameIgnoringCase(e, r);
        if (!listed)
            removals.push_back(r);
    }
    return removals;
}

std::string ReplacesText(std::string_view added, std::string_view imageName) {
    return ImageNameOf(added) + " replaces the image's " + std::string(imageName);
}

std::vector<std::string> ExcludeListLines(const CreateIsoSnapshot& s, const FileQueries& fs) {
    std::vector<std::string> lines;
    // mkisofs creates isolinux.boot itself as the -c catalogue, and the include list grafts its
    // own isolinux.bin and isolinux.cfg, so the source's copies of all three are excluded.
    lines.push_back(UnderRoot(s, "isolinux.bin"));
    lines.push_back(UnderRoot(s, "isolinux.boot"));
    if (!s.extra.empty())
        lines.push_back(UnderRoot(s, kMountExtraInImage));
    if (WallpaperChosen(s, fs))
        for (const char* name : kWallpaperNames)
            lines.push_back(UnderRoot(s, name));
    // Everything below the image's rootcopy, not the folder itself: the workspace's copy is
    // grafted onto it. The same pattern on both families, so that the image's files are
    // replaced and not merged with the workspace's.
    if (RootCopyReplaced(s))
        lines.push_back(UnderRoot(s, "rootcopy/*"));
    lines.push_back(UnderRoot(s, "isolinux.cfg"));
    // The folder begins with a slash; the root "D://" keeps its two, "./data" gets one.
    for (const std::string& e : s.removals) {
        const std::string folder = ImageFolderOf(e);
        const std::string_view below =
            folder.empty() ? std::string_view{} : std::string_view(folder).substr(1);
        lines.push_back(UnderRoot(s, below) + FileNameOf(e));
    }
    for (const std::string& e : s.extra)
        lines.push_back(UnderRoot(s, "extra/" + ImageNameOf(FileNameOf(e))));
    return lines;
}

std::string GraftLine(std::string_view target, std::string_view source) {
    // Target and source are escaped separately and joined by the single '=' that -graft-points
    // splits a line on.
    return EscapeGraftPath(target) + "=" + EscapeGraftPath(source);
}

std::vector<std::string> IncludeListLines(const CreateIsoSnapshot& s, const FileQueries& fs) {
    std::vector<std::string> lines;
    // Sources beginning with "./" are resolved against the directory that mkisofs runs in.
    lines.push_back(GraftLine("isolinux.bin", "./isolinux.bin"));
    if (RootCopyReplaced(s))
        lines.push_back(GraftLine("rootcopy", s.workRootCopyDir));
    lines.push_back(GraftLine("isolinux.cfg", "./isolinux.cfg"));
    struct Target {
        const char* folder;
        const std::vector<std::string>& items;
    };
    for (const Target& t : {Target{"/modules/", s.modules}, Target{"/optional/", s.optional},
                            Target{"/extra/", s.extra}})
        for (const std::string& e : t.items)
            lines.push_back(GraftLine(t.folder + ImageNameOf(FileNameOf(e)), fs.shortPath(e)));
    const std::string mountExtra = s.programFolder + "Setup.mountextra";
    // Grafted only when extras exist, the program folder holds Setup.mountextra and the workspace
    // has no copy at that image path; the exclusion in ExcludeListLines depends on the first
    // condition alone.
    if (!s.extra.empty() && fs.exists(mountExtra) &&
        !fs.exists(s.workDir + "/" + kMountExtraInImage))
        lines.push_back(GraftLine(std::string("/") + kMountExtraInImage, fs.shortPath(mountExtra)));
    if (WallpaperChosen(s, fs)) {
        // One short path serves all three targets, matching the three exclusions built from
        // kWallpaperNames.
        const std::string shortWallpaper = fs.shortPath(s.wallpaper);
        for (const char* name : kWallpaperNames)
            lines.push_back(GraftLine(std::string("/") + name, shortWallpaper));
    }
    return lines;
}

std::vector<std::string> CreateIsoBatchLines(const CreateIsoSnapshot& s, const BatchPaths& p) {
    std::vector<std::string> lines;
    WriteBatchBanner(lines, kRazovivCreatorLine, kCreateIsoFunctionText);
    lines.emplace_back();
    // The command ends with SourceRootOf, the same root ExcludeListLines prefixes every exclusion
    // with, so the excluded paths match the paths mkisofs walks.
    const std::string mkisofs =
        QuoteBatchPath(p.programFolder + "mkisofs.exe") +
        " -log-file CreateISO.log -v -J -R -D -o " + QuoteBatchPath(p.newImageShort) + " " +
        "-V Kelvra -A Kelvra -no-emul-boot -boot-info-table -boot-load-size 4 " +
        "-b isolinux.bin -c isolinux.boot -graft-points -path-list=" +
        QuoteBatchPath(p.includeListFile) + " " +
        "-exclude-list=" + QuoteBatchPath(p.excludeListFile) + " " + SourceRootOf(s);
    if (s.isWinNT) {
        lines.push_back(mkisofs);
    } else {
        // Windows 95/98/ME: the source drive is first copied into ./data, which mkisofs then reads
        // instead of the drive.
        lines.emplace_back("ECHO Delete the old data tree first");
        lines.emplace_back("Deltree /Y ./data");
        lines.emplace_back("ECHO Copy the files from the ISO image");
        lines.emplace_back("@ECHO ON");
        lines.push_back(QuoteBatchPath(p.xcopyExe) + " /Y /E /H /R /I /F " + s.sourceDrive +
                        ":\\*.* .\\data > CreateISO.log");
        for (std::string& line : StatusRecordLines(kCopyTool, "CreateISO.log"))
            lines.push_back(std::move(line));
        // A failed copy jumps past mkisofs to :end, so mkisofs's own status lines are never
        // written in that case.
        lines.emplace_back("@IF ERRORLEVEL 1 GOTO end");
        lines.push_back(mkisofs);
    }
    // The verdict reads these back.
    for (std::string& line : StatusRecordLines(kMkisofsTool, "CreateISO.log"))
        lines.push_back(std::move(line));
    // The label is written only where a GOTO targets it.
    if (!s.isWinNT)
        lines.emplace_back(":end");
    return lines;
}

namespace {

// "mkisofs: ...", "genisoimage: ..." or the same after the tool's path ("/usr/bin/genisoimage:
// ...", "C:\\tools\\mkisofs.exe: ...").
bool IsMkisofsErrorLine(std::string_view line) {
    // Only the first ": " counts; in "C:\tools\mkisofs.exe: ..." the drive's colon is followed by
    // a backslash, so the split falls after ".exe".
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos)
        return false;
    std::string_view tool = line.substr(0, colon);
    const size_t slash = tool.find_last_of("/\\");
    // Any directory part is stripped, whether written with forward or back slashes, leaving the
    // bare tool name.
    if (slash != std::string_view::npos)
        tool.remove_prefix(slash + 1);
    std::string name(tool);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "mkisofs" || name == "mkisofs.exe" || name == "genisoimage";
}

} // namespace

std::string BuildFailureReason(std::string_view log) {
    // A log started anew by a later run of the batch counts only its last record.
    std::string_view error, recorded;
    bool anyRecord = false;
    size_t start = 0;
    // Lines end at either \r or \n; a \r\n pair yields an empty line between them, which matches
    // neither test.
    while (start < log.size()) {
        size_t end = log.find_first_of("\r\n", start);
        std::string_view line =
            log.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (IsStatusLine(line)) {
            // A status record fixes the error seen since the previous record as that record's
            // reason, and error starts over for the lines after it.
            recorded = error;
            error = {};
            anyRecord = true;
        } else if (IsMkisofsErrorLine(line)) {
            error = line;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Once any record exists, only an error before the last record counts: "mkisofs: a", record,
    // "mkisofs: b" returns "a". Without any record the last error line is returned.
    return std::string(anyRecord ? recorded : error);
}

std::string BuildFailureMessage(std::string_view image, std::string_view log) {
    std::string text = "Couldn't create " + std::string(image) + ".\n\r";
    // No reason line is added when the log shows no mkisofs error.
    if (const std::string reason = BuildFailureReason(log); !reason.empty())
        text += reason + "\n\r";
    return text + "Please check the CreateISO.log file for details";
}

// Both must hold: an image of zero size fails even when the status is zero.
bool BuildSucceeded(std::string_view log, long long imageSize) {
    // mkisofs starts its log anew, so the copy's record survives only when the copy failed.
    return ToolsSucceeded(log, {kMkisofsTool}) && imageSize > 0;
}

} // namespace kelvra::razoviv
