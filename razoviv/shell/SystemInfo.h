#pragma once
// The wizard reads the system through the programs' shared queries.
#include "common/SystemInfo.h"

namespace kelvra::razoviv {
namespace sysinfo = kelvra::sysinfo;
}
