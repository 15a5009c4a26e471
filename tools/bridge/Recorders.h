#pragma once
// The file-backed recorders that cdrecord.ini beside the bridges names, one per line:
//   address file
// address is bus,target,lun as the scan shows it; file is a Unix path, "~/" meaning the home
// folder. Lines starting with # are comments.
#include <string>
#include <vector>

namespace kelvra::bridge {

struct FileRecorder {
    std::string address; // bus,target,lun
    std::string file;    // Unix path
};

std::vector<FileRecorder> ReadSettings();

} // namespace kelvra::bridge
