// Headers that nearly every Win32 source of ours includes, compiled once per target: they
// are most of each file's compile time, and run.sh's first build is waited for by a person.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
