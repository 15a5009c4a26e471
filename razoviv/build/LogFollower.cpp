// The log follower of the long runs.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

// SCAFFOLD: replaced by the log follower.
void TMainForm::ShowLogFile(const std::string& /*logFile*/, ui::LogView& /*view*/,
                            TLogMode /*mode*/) {}

// SCAFFOLD: replaced by the log follower.
std::int64_t TMainForm::FileSizeOf(const std::string& /*path*/) {
    return 0;
}

} // namespace kelvra::razoviv
