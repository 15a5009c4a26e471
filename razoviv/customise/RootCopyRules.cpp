/*
 * Accepts 0 and 7 as shell copy results that mean a finished copy.
 */
#include "razoviv/customise/RootCopyRules.h"

namespace kelvra::razoviv {

bool ShellCopySucceeded(int result) {
    return result == 0 || result == 7;
}

} // namespace kelvra::razoviv
