/*
 * Compares an image size with a CD, a DVD and an optional stick, and words the result as a
 * sentence. Each target falls into exactly one of two lists, fits or too big, and each list is
 * joined into plain English.
 */
#include "razoviv/customise/SizeFitRules.h"

#include "razoviv/usb/StickEntryRules.h"

#include <vector>

namespace kelvra::razoviv {

namespace {

// "a CD", "a CD and a DVD", "a CD, a DVD and the stick F: (7.5 GB)"
std::string Listed(const std::vector<std::string>& targets) {
    std::string text;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i > 0)
            text += i + 1 == targets.size() ? " and " : ", ";
        text += targets[i];
    }
    return text;
}

std::string StickName(const StickTarget& stick) {
    return "the stick " + std::string(1, stick.letter) + ": (" + ByteSizeText(stick.capacity) +
           ")";
}

} // namespace

bool FitsCd(std::int64_t bytes) {
    // Whole mebibytes with the remainder dropped. 735 051 775 bytes is 700 and fits; one byte more
    // is 701 and does not.
    return bytes / 1024 / 1024 <= kCdWholeMebibytes;
}

bool FitsDvd(std::int64_t bytes) {
    return bytes <= kDvdBytes;
}

bool FitsStick(std::int64_t bytes, const StickTarget& stick) {
    // A non-positive size counts as fitting. The cast to unsigned is reached only for positive
    // sizes.
    return bytes <= 0 || static_cast<std::uint64_t>(bytes) <= stick.capacity;
}

std::string SizeFitLine(std::int64_t bytes, const std::optional<StickTarget>& stick) {
    // When both lists have entries, "too big" comes first, then "; ", then "fits".
    if (bytes <= 0)
        return {};
    std::vector<std::string> fit, tooBig;
    (FitsCd(bytes) ? fit : tooBig).push_back("a CD");
    (FitsDvd(bytes) ? fit : tooBig).push_back("a DVD");
    if (stick)
        (FitsStick(bytes, *stick) ? fit : tooBig).push_back(StickName(*stick));
    std::string text = "About " + ByteSizeText(static_cast<std::uint64_t>(bytes)) + ": ";
    if (!tooBig.empty())
        text += "too big for " + Listed(tooBig);
    if (!tooBig.empty() && !fit.empty())
        text += "; ";
    if (!fit.empty())
        text += "fits " + Listed(fit);
    return text + ".";
}

std::string OverCdNote(std::int64_t bytes, const std::optional<StickTarget>& stick) {
    std::vector<std::string> fit, tooBig;
    (FitsDvd(bytes) ? fit : tooBig).push_back("a DVD");
    if (stick)
        (FitsStick(bytes, *stick) ? fit : tooBig).push_back(StickName(*stick));
    // The CD is left out here because this note is only for images already too big for one. With
    // no stick, only the DVD decides.
    if (tooBig.empty())
        return "It fits " + Listed(fit) + ".";
    if (fit.empty())
        return "It is too big for " + Listed(tooBig) + " as well.";
    return "It fits " + Listed(fit) + "; it is too big for " + Listed(tooBig) + ".";
}

} // namespace kelvra::razoviv
