// A Mkisofs.exe that starts its image and never finishes it: it writes a few bytes into the
// file after -o and a line into the file after -log-file, then waits until it is ended. For
// testing what a run that is still going leaves behind when it is closed or pressed again.
#include <windows.h>

#include <shellapi.h>
#include <string>

namespace {

void Append(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD n = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(file);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const std::wstring option = argv[i];
        if (option == L"-log-file")
            Append(argv[i + 1], "probe: writing the image\n");
        else if (option == L"-o")
            Append(argv[i + 1], std::string(4096, 'p'));
    }
    Sleep(INFINITE);
    return 0;
}
