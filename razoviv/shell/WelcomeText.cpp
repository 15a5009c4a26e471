/*
 * Builds the welcome page's scrolling text as a list of lines, using empty strings as spacing
 * between a greeting, the feature list, the tool list and the closing notes. The helper Blank
 * appends a given number of empty lines; the finished list has 58 entries.
 */
#include "WelcomeText.h"

namespace kelvra::razoviv {

namespace {
// Appends count empty strings at the end; a count of zero adds nothing.
void Blank(std::vector<std::string>& lines, int count) {
    lines.insert(lines.end(), count, "");
}
} // namespace

std::vector<std::string> WelcomeTextLines() {
    std::vector<std::string> lines;
    lines.push_back("Welcome to the Kelvra creator wizard.");
    Blank(lines, 3);
    lines.push_back("This wizard will help you in creating a customized Vrel CD.");
    lines.push_back("or a Vrel USB stick");
    Blank(lines, 3);
    lines.push_back("Current features:");
    Blank(lines, 1);
    for (const char* feature : {
             " -.- Add modules to the /modules directory  (.img or .mo)",
             " -.- Add modules to the /optinal directory  (.img or .mo)",
             " -.- Add files to the /extra directory such as mp3's, pdf's etc.",
             " -.- Remove modules",
             " -.- Add some boot options such as gui to start vrel in gui mode",
             " -.- Create a new ISO image file.",
             " -.- Burn your ISO image.",
             " -.- Create a Vrel USB stick. (not in the CD-edition)",
             " -.- A separate converter turns packages into compressed .mo modules.",
             " -.- Replace the default desktop wallpaper with your own picture.",
         }) {
        // Each feature is followed by one empty line, so the ten features take twenty lines.
        lines.push_back(feature);
        Blank(lines, 1);
    }
    Blank(lines, 2);
    lines.push_back("Kelvra creator is based on the next tools");
    Blank(lines, 1);
    // Unlike the features, the tool lines follow each other with no blank line between them.
    for (const char* tool : {
             " -.- The live scripts of the Vrel distribution",
             " -.- mkisofs and the runtime environment it needs on Windows",
             " -.- cdrecord",
             " -.- FileDisk, to mount ISO image files",
             " -.- The Kelvra widget layer over the Win32 API",
             " -.- The Kelvra wizard, status and dialog components",
         })
        lines.push_back(tool);
    Blank(lines, 3);
    lines.push_back("Kelvra creator also works for distributions that are derived");
    lines.push_back("from Vrel and keep its layout.");
    Blank(lines, 3);
    lines.push_back("Kelvra creator is written and maintained by the Kelvra team.");
    lines.push_back("Questions, ideas and bug reports: see https://kelvra.example.org");
    Blank(lines, 3);
    lines.push_back("Please hit the Next> button to continue.....");
    // The last three entries hold one space each rather than being empty.
    lines.insert(lines.end(), 3, " ");
    return lines;
}

} // namespace kelvra::razoviv
