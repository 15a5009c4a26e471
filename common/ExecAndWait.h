#pragma once
// The command runner shared by both programs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelvra {

// Starts program (quoted) with parameters (unchanged) in a new console, with the given
// show state and the program's folder as current folder. Without wait: whether the process
// was started. With wait: false when it could not be started or still runs when
// timeLimitSeconds run out (it is left running), true otherwise. A limit of 0 or less waits
// without limit. The exit code is never read: callers judge a tool by its effects.
bool ExecAndWait(const std::string& program, const std::string& parameters, uint16_t showState,
                 bool wait, int32_t timeLimitSeconds);

// Starts program (quoted) with parameters hidden, among the processes that EndStartedProcesses
// ends, and hands its standard output to onBytes piece by piece; its error output is dropped.
// When onBytes returns false the process is ended and no more is read. The exit code, or
// nothing when it could not be started.
std::optional<unsigned long> ReadProcessOutput(
    const std::string& program, const std::string& parameters,
    const std::function<bool(const char* data, std::size_t size)>& onBytes);

// Ends every process that ExecAndWait started in this program, and whatever those started in
// turn, and waits a few seconds at most until they are gone. Processes of other programs,
// other running copies of this one included, are left alone.
void EndStartedProcesses();

} // namespace kelvra
