/*
 * Puts a backslash before each backslash or equals sign in a path, and takes such escapes out
 * again.
 */
#include "common/GraftText.h"

namespace kelvra {

std::string EscapeGraftPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\' || c == '=')
            out += '\\';
        out += c;
    }
    return out;
}

std::string UnescapeGraftPath(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        // The backslash is dropped and the next character kept, so a\=b gives a=b; a backslash at
        // the very end is dropped.
        if (escaped[i] == '\\' && ++i == escaped.size())
            break;
        out += escaped[i];
    }
    return out;
}

} // namespace kelvra
