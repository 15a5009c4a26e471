#pragma once
// An unattended run of a project: the road of the wizard without windows asking questions,
// its progress and verdict on standard output and in the workspace's Unattended.log.
#include "razoviv/project/UnattendedRules.h"

namespace kelvra::razoviv {

class TMainForm;

// The process's exit status: 0, or the failed step's.
int RunUnattended(TMainForm& form, const CommandLineRequest& request);

} // namespace kelvra::razoviv
