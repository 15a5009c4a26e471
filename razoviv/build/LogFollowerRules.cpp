/*
 * Turns the bytes of one look at a log into what the views show. ChunkOfLook trims the read,
 * ViewLinesOfChunk splits the chunk into view lines, and ProgressOfChunk reads mkisofs's
 * percentage from the same chunk. ChunkOfLook's result points into the caller's buffer, which must
 * outlive it.
 */
#include "LogFollowerRules.h"

namespace kelvra::razoviv {

std::string_view ChunkOfLook(std::string_view bytesRead) {
    if (bytesRead.empty())
        return {};
    // "abc\n" gives "abc"; a NUL earlier than that cuts the chunk there.
    std::string_view chunk = bytesRead.substr(0, bytesRead.size() - 1);
    size_t nul = chunk.find('\0');
    return nul == std::string_view::npos ? chunk : chunk.substr(0, nul);
}

std::vector<std::string> ViewLinesOfChunk(std::string_view chunk, bool buildView) {
    // One line to start with, so a chunk without a break gives one line and an empty chunk gives
    // one empty line.
    std::vector<std::string> lines(1);
    bool inBreak = false;
    for (char c : chunk) {
        if (c == '\b' || (c == '\r' && !buildView))
            continue;
        if (c == '\r' || c == '\n') {
            // A run of breaks opens a single line: "a\r\n\nb" gives "a" and "b".
            if (!inBreak)
                lines.emplace_back();
            inBreak = true;
            continue;
        }
        inBreak = false;
        if (c == '\t')
            lines.back() += "    ";
        else
            lines.back() += c;
    }
    // A break at the very end opens no line of its own.
    if (inBreak && lines.size() > 1)
        lines.pop_back();
    return lines;
}

std::optional<int> ProgressOfChunk(std::string_view chunk) {
    std::optional<int> percent;
    size_t start = 0;
    while (start < chunk.size()) {
        size_t end = chunk.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = chunk.size();
        std::string_view line = chunk.substr(start, end - start);
        start = end + 1;
        if (line.size() < 3 || line[0] != ' ' || line.find("estimate") == std::string_view::npos)
            continue;
        // " 12.34% done" gives head " 12", digits from index 1, value 12; "  7.5%" gives 7.
        std::string_view head = line.substr(0, 3);
        size_t digits = head.find_first_not_of(' ');
        if (digits == std::string_view::npos)
            continue;
        int value = 0;
        bool number = true;
        for (char c : head.substr(digits)) {
            if (c < '0' || c > '9') {
                number = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (!number)
            continue; // not a progress line after all
        // A later qualifying line overwrites an earlier one, so the last one wins.
        percent = value > 100 ? 0 : value;
    }
    return percent;
}

} // namespace kelvra::razoviv
