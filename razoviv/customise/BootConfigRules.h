#pragma once
// The boot loader configuration without windows: reading the options of an "append" line,
// building the option string from the page's choices, and the two rewrites of isolinux.cfg
// (for the CD image and for the stick's syslinux.cfg). Lines travel without their line ends.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "razoviv/source/DistroKind.h"

namespace kelvra::razoviv {

// Items of the "Start Xorg" radio group.
enum TXorgItem : int { xoNoGui = 0, xoGui = 1, xoGuiSafe = 2, xoGuiFast = 3 };

// Where a plain option's word stands among the others: the CD's before Xorg's words, the
// hardware's after them, the boot options' after the passwords. It is also the group box
// that holds its check box.
enum class OptionGroup { Cd, Hardware, Boot };

// The options that are one check box and one word each, in the option string's order. A new
// one is a row here and a row in the page's table of check boxes.
struct PlainOption {
    std::string_view word;
    OptionGroup group;
};
inline constexpr PlainOption kPlainOptions[] = {
    {"copy2ram", OptionGroup::Cd},       {"noagp", OptionGroup::Hardware},
    {"nodma", OptionGroup::Hardware},    {"nohotplug", OptionGroup::Hardware},
    {"nopcmcia", OptionGroup::Hardware}, {"nocd", OptionGroup::Hardware},
    {"nohd", OptionGroup::Hardware},     {"nosound", OptionGroup::Hardware},
    {"floppy", OptionGroup::Boot},       {"debug", OptionGroup::Boot},
    {"noguest", OptionGroup::Boot},
};
inline constexpr std::size_t kPlainOptionCount = std::size(kPlainOptions);

// The plain options that are on, by their word. A word not in the table is a mistake of the
// program's and throws std::out_of_range.
class PlainOptions {
  public:
    bool Has(std::string_view word) const { return on_[IndexOf(word)]; }
    void Set(std::string_view word, bool on) { on_[IndexOf(word)] = on; }
    bool At(std::size_t index) const { return on_.at(index); }
    void SetAt(std::size_t index, bool on) { on_.at(index) = on; }
    static std::size_t IndexOf(std::string_view word);

  private:
    std::array<bool, kPlainOptionCount> on_{};
};

// What the "Modify boot options" page holds when the option string is built.
struct BootChoices {
    int xorg = xoNoGui;
    PlainOptions plain;
    bool webconfigAsk = false, webconfigPassword = false;
    std::string webconfigPasswordText;
    bool rootAsk = false, rootPassword = false;
    std::string rootPasswordText;
    std::string custom; // as typed
};

// The option string: every chosen option followed by one blank, in the boot loader's order.
std::string BuildBootOptionsText(const BootChoices& choices);

// What an "append" line says about the page's controls (all tests exact and case-sensitive).
struct BootPreset {
    int xorg = xoNoGui;
    PlainOptions plain; // a word counts when a blank follows it
    bool webconfigAsk = false, rootAsk = false;
    // The value after the first "webconfig=" / "passwd=", up to the next blank; empty when no
    // blank follows. Nothing when the line has no such option.
    std::optional<std::string> webconfigValue, rootValue;
};
BootPreset PresetFromAppendLine(std::string_view line);

// The free text of an append line: what follows its first " rw", without the options that
// the page's controls stand for; trimmed. Every blank-separated word that holds "webconfig="
// or "passwd=" (any letter case) is left out whole, so that no password shows in the field.
// Empty when the line has no " rw" (the kernel parameters before it are no options of the
// user's).
std::string CustomTextFromAppendLine(std::string_view line);

// A configuration file's text as lines; a line ends at LF or CR LF.
std::vector<std::string> SplitConfigLines(std::string_view text);
// The last line that contains "append" (case-sensitive), whole; empty when there is none.
std::string LastAppendLine(const std::vector<std::string>& lines);

// The CD form: every line is cut before its first " rw" (any letter case); a line containing
// "append" then gets " rw " and the options. Running it on its own output replaces the
// options instead of adding to them.
std::vector<std::string> RewriteBootConfig(const std::vector<std::string>& lines,
                                           std::string_view options);
// One line of that rewrite; the boot line preview shows what it makes of the last append line.
std::string RewriteBootConfigLine(std::string_view line, std::string_view options);

// The stick's form: "boot/" is taken out of every line, as syslinux reads the files from the
// stick's root. A stick made from an image with .img modules (dkImgModules) must be told to look for its
// modules on USB: its "append" lines get "probeusb" right after " rw".
std::vector<std::string> UsbBootConfig(const std::vector<std::string>& lines,
                                       TDistroKind distroKind);

// The name proposed for the new image: beside the source image with "My" before its name,
// or Kelvra.iso on the desktop for a CD source.
std::string ProposedImageName(bool cdSource, std::string_view isoFile,
                              std::string_view desktopFolder);

// Every occurrence of word in text, in any letter case, taken out (left to right, the result
// not searched again).
std::string DeleteIgnoringCase(std::string text, std::string_view word);

} // namespace kelvra::razoviv
