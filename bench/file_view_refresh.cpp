// How long the "Add modules" page takes to refresh its local file view over a folder of
// 10,000 module files of which 1,000 are on the lists: the folder is read, the view filled and
// the listed files hidden. Also the refresh after a take-back, which reads the folder tree too.
//   kelvra_bench_file_view.exe FOLDER   (FOLDER holds module00000.mo .. module09999.mo)
#include "common/Unicode.h"
#include "razoviv/RazovivMainForm.h"
#include "ui/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>

using namespace kelvra;

namespace {
constexpr int kFiles = 10000, kListed = 1000, kRounds = 20;
constexpr double kGoalMs = 50;

// Median, best and worst of the rounds, in ms.
struct Timing {
    double median, best, worst;
};
Timing Measure(const std::function<void()>& refresh) {
    std::vector<double> ms;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        refresh();
        auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvra_bench_file_view FOLDER\n");
        return 2;
    }
    std::string folder = Narrow(argv[1]);
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();

    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::filesystem::path program =
        std::filesystem::path(temp) / ("kelvra-bench-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(program);
    for (const char* tool : {"isolinux.bin", "Mkisofs.exe"})
        std::ofstream(program / tool) << "stand-in";

    int status = 0;
    {
        ui::Application::Instance().Initialize();
        razoviv::TMainForm form({Narrow((program / "KelvraRazoviv.exe").wstring()), {}});
        if (!form.Initialize()) {
            std::fprintf(stderr, "the wizard did not start\n");
            return 2;
        }
        auto& page = form.AddModules;
        // Every tenth file is listed, spread over the three lists.
        ui::ListBox* lists[] = {&page.JvListBoxModules, &page.JvListBoxOptional,
                                &page.JvListBoxExtra};
        char name[32];
        for (int i = 0; i < kListed; ++i) {
            std::snprintf(name, sizeof name, "module%05d.mo", i * (kFiles / kListed));
            lists[i % 3]->Add(folder + "\\" + name);
        }
        page.JvDirectoryListBox2.SetDirectory(folder);

        const Timing view = Measure([&] { page.JvFileListBox2.Update(); });
        const int shown = page.JvFileListBox2.Count();
        const Timing takeBack = Measure([&] { page.JvDirectoryListBox2.Update(); });
        std::printf("%d files, %d listed, %d shown\n", kFiles, kListed, shown);
        std::printf("file view refresh:        median %6.1f ms, best %6.1f, worst %6.1f "
                    "(goal: under %.0f ms)\n",
                    view.median, view.best, view.worst, kGoalMs);
        std::printf("folder tree and view:     median %6.1f ms, best %6.1f, worst %6.1f\n",
                    takeBack.median, takeBack.best, takeBack.worst);
        if (shown != kFiles - kListed) {
            std::fprintf(stderr, "expected %d files shown\n", kFiles - kListed);
            status = 2;
        } else if (view.median >= kGoalMs) {
            status = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(program, ignored);
    return status;
}
