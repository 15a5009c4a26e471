/*
 * Quotes a path for a batch file, doubling each percent sign so batch expansion leaves it
 * unchanged.
 */
#include "BatchText.h"

namespace kelvra {

std::string QuoteBatchPath(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 2);
    out += '"';
    for (char c : path) {
        out += c;
        if (c == '%')
            out += '%';
    }
    out += '"';
    return out;
}

} // namespace kelvra
