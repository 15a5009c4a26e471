// A file whose name the new image cannot hold is refused when it is added, not by mkisofs at
// the end of the build.
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/customise/CustomiseInternal.h"
#include "razoviv/customise/ImageNameRules.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Prompt.h"

#include <exception>

namespace kelvra::razoviv {

bool AddedNameRefused(TMainForm& form, const std::string& path) {
    if (path.empty() || GetFileAttributesW(Widen(path).c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    auto fitsAnsi = [](std::string_view text) {
        try {
            ToAnsi(text);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    const std::string refusal = ImageNameRefusal(path, ShortFormOf(path), fitsAnsi);
    if (refusal.empty())
        return false;
    ui::ShowMessage(form.Handle(), refusal, std::string(kMessageCaption), MB_OK | MB_ICONERROR);
    return true;
}

} // namespace kelvra::razoviv
