#pragma once
// The image builder's graft points ("path in the image=path on disk"): a backslash and an
// equals sign in either half are written with a backslash before them.
#include <string>
#include <string_view>

namespace kelvra {

std::string EscapeGraftPath(std::string_view path);
// A trailing lone backslash is dropped.
std::string UnescapeGraftPath(std::string_view escaped);

} // namespace kelvra
