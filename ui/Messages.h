#pragma once
// Every custom window message of the programs, numbered from WM_APP (dialogs own WM_USER).
#include <windows.h>

namespace kelvra::ui {

constexpr UINT kMsgRunTask = WM_APP + 1; // lParam: std::function<void()>* posted to the UI thread

} // namespace kelvra::ui
