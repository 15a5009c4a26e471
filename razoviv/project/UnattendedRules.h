#pragma once
// The command line of the wizard beyond -EXPERT: a project to open, or an unattended run of
// one (/build FILE [/burn] [/stick X:] [/overwrite]), and the statuses such a run ends with.
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

struct CommandLineRequest {
    bool unattended = false; // /build was given
    std::string projectFile; // /build's project, or a project to open in the wizard
    bool burn = false;       // /burn: burn the new image with the project's recorder
    char stickDrive = '\0';  // /stick X:
    bool overwrite = false;  // /overwrite: an existing new image may be replaced
    std::string error;       // a command line that cannot be run, said why
};

CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments);

// The exit status of an unattended run names the step that failed.
enum class UnattendedStep : int {
    Done = 0,
    CommandLine = 1,
    Startup = 2,
    ProjectFile = 3,
    ProjectEntries = 4,
    Mount = 5,
    Lists = 6,
    BootConfiguration = 7,
    CreateIso = 8,
    Burn = 9,
    Stick = 10,
};
std::string_view StepName(UnattendedStep step);
// The step of a name that ApplyProject gives ("mount", "lists", "boot configuration").
UnattendedStep StepNamed(std::string_view name);

// Why the stick may not be made on the command line's drive; empty when it may. The letter
// alone never picks a drive to format: the project must name the same one.
std::string StickRefusal(char commandLineDrive, char projectDrive);

} // namespace kelvra::razoviv
