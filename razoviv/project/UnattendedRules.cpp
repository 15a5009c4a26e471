/*
 * Reads the wizard's command line into a CommandLineRequest and converts between step numbers and
 * their names. Switches start with / or - and are matched case-insensitively; file arguments and
 * /build's argument are collected together, and the request is refused as a whole when anything is
 * wrong. StickRefusal holds the rule that a drive is formatted only when the command line and the
 * project name the same letter.
 */
#include "razoviv/project/UnattendedRules.h"

#include <algorithm>
#include <cctype>

namespace kelvra::razoviv {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // Cast to unsigned char so bytes above 127 do not give tolower a negative value.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsSwitch(std::string_view arg, std::string_view name) {
    // "/Build" and "-build" match "build"; "/builds" does not, because the length must be exactly
    // one more than the name.
    return arg.size() == name.size() + 1 && (arg[0] == '/' || arg[0] == '-') &&
           Lower(arg.substr(1)) == name;
}

char DriveArgument(std::string_view arg) {
    // Accepts "e", "E" or "e:" and returns 'E'; "E:\", "EF" or "1:" give '\0'.
    if ((arg.size() == 1 || (arg.size() == 2 && arg[1] == ':')) &&
        std::isalpha(static_cast<unsigned char>(arg[0])))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0])));
    return '\0';
}

} // namespace

CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments) {
    CommandLineRequest r;
    // The error is set on r, and a copy with what was read so far is returned.
    auto refuse = [&r](std::string why) {
        r.error = std::move(why);
        return r;
    };
    std::vector<std::string> files;
    bool unattendedSwitch = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (IsSwitch(arg, "expert")) {
            continue;
        } else if (IsSwitch(arg, "build")) {
            r.unattended = true;
            if (i + 1 >= arguments.size())
                return refuse("/build needs the project file after it.");
            // Whatever follows /build is taken as the project file, even text that looks like a
            // switch.
            files.push_back(arguments[++i]);
        } else if (IsSwitch(arg, "burn")) {
            r.burn = unattendedSwitch = true;
        } else if (IsSwitch(arg, "overwrite")) {
            r.overwrite = unattendedSwitch = true;
        } else if (IsSwitch(arg, "stick")) {
            unattendedSwitch = true;
            // The drive is stored inside the condition; '\0' means the letter was not usable.
            if (i + 1 >= arguments.size() || !(r.stickDrive = DriveArgument(arguments[i + 1])))
                return refuse("/stick needs the stick's drive letter after it, such as /stick E:.");
            ++i;
        } else if (!arg.empty() && arg[0] == '/') {
            return refuse("Unknown switch " + arg + ".");
        } else {
            files.push_back(arg);
        }
    }
    // /build's file and bare arguments count together: "/build a b" gives two and is refused.
    if (files.size() > 1)
        return refuse("Give one project file, not " + std::to_string(files.size()) + ".");
    // /burn, /stick or /overwrite without /build is refused.
    if (unattendedSwitch && !r.unattended)
        return refuse("/burn, /stick and /overwrite go with /build.");
    if (!files.empty())
        r.projectFile = files.front();
    return r;
}

std::string_view StepName(UnattendedStep step) {
    switch (step) {
    case UnattendedStep::Done:
        return "done";
    case UnattendedStep::CommandLine:
        return "command line";
    case UnattendedStep::Startup:
        return "start-up";
    case UnattendedStep::ProjectFile:
        return "project file";
    case UnattendedStep::ProjectEntries:
        return "project entries";
    case UnattendedStep::Mount:
        return "mount";
    case UnattendedStep::Lists:
        return "lists";
    case UnattendedStep::BootConfiguration:
        return "boot configuration";
    case UnattendedStep::CreateIso:
        return "create ISO";
    case UnattendedStep::Burn:
        return "burn";
    case UnattendedStep::Stick:
        return "stick";
    }
    // Reached only for a value that is none of the listed steps.
    return "unknown";
}

UnattendedStep StepNamed(std::string_view name) {
    // Searches by StepName, so each name maps back to its number: "boot configuration" gives 7.
    for (int i = 0; i <= static_cast<int>(UnattendedStep::Stick); ++i)
        if (StepName(static_cast<UnattendedStep>(i)) == name)
            return static_cast<UnattendedStep>(i);
    // Any name not found counts as a project entries failure.
    return UnattendedStep::ProjectEntries;
}

std::string StickRefusal(char commandLineDrive, char projectDrive) {
    // A missing project drive is refused before any letters are compared.
    if (projectDrive == '\0')
        return "The project names no stick drive; a stick is made only on the drive that the "
               "project names.";
    // The comparison ignores case: "e" on the command line matches a project's "E".
    if (std::toupper(static_cast<unsigned char>(commandLineDrive)) !=
        std::toupper(static_cast<unsigned char>(projectDrive)))
        return std::string("/stick names ") + commandLineDrive + ": but the project's stick is " +
               projectDrive +
               ": - nothing is formatted on a drive that the command line alone "
               "gives.";
    return {};
}

} // namespace kelvra::razoviv
