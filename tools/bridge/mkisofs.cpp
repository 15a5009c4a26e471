// Mkisofs.exe [options] [paths]: the image builder, through genisoimage. Its paths, and the
// paths inside its path list and exclude list, are translated so that each graft point and
// each exclusion means what it means to mkisofs on Windows (see MkisofsRules.h).
#include "Bridge.h"
#include "MkisofsRules.h"
#include "common/Handle.h"
#include "common/Unicode.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

namespace {

using namespace kelvra;

std::string FullUnixPath(const std::string& windowsPath) {
    std::optional<std::string> unix = bridge::UnixPathOfArgument(windowsPath);
    if (!unix)
        throw std::runtime_error("cannot translate the path " + windowsPath);
    return *unix;
}

// Lists are bytes in the ANSI code page, lines ending in CR LF (or LF).
std::vector<std::string> ReadList(const std::string& windowsPath) {
    Handle file(CreateFileW(Widen(windowsPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (!file)
        throw std::runtime_error("cannot read " + windowsPath);
    std::string bytes;
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(FromAnsi(line));
        start = end + 1;
    }
    return lines;
}

// The translated lists live in the run files' folder for the run and go with it.
struct TemporaryLists {
    std::vector<std::wstring> files;
    ~TemporaryLists() {
        for (const std::wstring& f : files)
            DeleteFileW(f.c_str());
    }
    std::string Write(const std::vector<std::string>& lines) {
        wchar_t name[MAX_PATH + 1];
        if (!GetTempFileNameW(bridge::RunFilesFolder().c_str(), L"kmk", 0, name))
            throw std::runtime_error("cannot create a temporary list file");
        files.emplace_back(name);
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\n";
        Handle file(CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                &written, nullptr))
            throw std::runtime_error("cannot write a temporary list file");
        return FullUnixPath(Narrow(name));
    }
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (!bridge::UnderWine()) {
        std::fprintf(stderr, "Mkisofs.exe: this is Kelvra's stand-in for running under Wine. On "
                             "Windows, put the real Mkisofs.exe beside the program.\n");
        return 1;
    }
    std::vector<std::string> windowsArguments;
    for (int i = 1; i < argc; ++i)
        windowsArguments.push_back(Narrow(argv[i]));
    TemporaryLists lists;
    std::vector<std::string> arguments;
    try {
        bridge::MkisofsEnvironment env{
            FullUnixPath, ReadList,
            [&lists](const std::vector<std::string>& lines) { return lists.Write(lines); }};
        arguments = bridge::MapMkisofsArguments(windowsArguments, env);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Mkisofs.exe: %s\n", e.what());
        return 1;
    }
    std::optional<int> status = bridge::RunUnixProgram("/usr/bin/genisoimage", arguments);
    if (!status) {
        std::fprintf(stderr, "Mkisofs.exe: could not run /usr/bin/genisoimage\n");
        return 1;
    }
    return *status;
}
