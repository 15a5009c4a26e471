#pragma once
// Every custom window message of the programs, numbered from WM_APP (dialogs own WM_USER).
#include <windows.h>

namespace kelvra::ui {

constexpr UINT kMsgRunTask = WM_APP + 1; // lParam: std::function<void()>* posted to the UI thread
constexpr UINT kMsgFieldLeft = WM_APP + 2; // to an edit, after the focus has left it

} // namespace kelvra::ui
