#pragma once
// The Test boot buttons of the build page and the last page, and the machines they started.
#include "common/Handle.h"
#include "ui/Button.h"
#include "ui/Timer.h"

#include <string>
#include <vector>

namespace kelvra::razoviv {

struct TestBootState {
    ui::Button ButtonTestBoot, ButtonTestBootStick;         // build page
    ui::Button ButtonLastTestBoot, ButtonLastTestBootStick; // last page
    // Looks at the machines just started until each has run a few seconds.
    ui::Timer TimerTestBoot;
    // What the last successful build made; empty before, and while a build runs.
    std::string image;
    bool hybrid = false;
    // A machine that ended within its first seconds did not start: its output says why. The
    // machine is the user's: it is in no job of the wizard's and no close ends it.
    struct Starting {
        kelvra::Handle process;
        std::string log;
        std::string image;
        unsigned long startedAt = 0;
    };
    std::vector<Starting> starting;
    int started = 0; // numbers each machine's output file
};

} // namespace kelvra::razoviv
