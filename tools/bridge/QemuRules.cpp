/*
 * Maps QEMU's command line one argument at a time. The value after -cdrom, -hda or -hdb is
 * translated whole, while the value after -drive is split into its options so that only the file=
 * path changes. QemuShellCommand builds the shell text that then runs QEMU with the result.
 */
#include "QemuRules.h"

namespace kelvra::bridge {

namespace {

// value: a -drive option list. Each "file=" path (at the list's start or after a single comma)
// is translated.
std::string MapDriveValue(const std::string& value,
                          const std::function<std::string(const std::string&)>& translate) {
    std::string out;
    size_t at = 0;
    // at <= size lets an empty value, or one ending in a single comma, still yield its last empty
    // option: "a," gives "a" and "" and is written back as "a,".
    while (at <= value.size()) {
        // One option: up to the next single comma.
        std::string option;
        size_t i = at;
        while (i < value.size()) {
            if (value[i] == ',') {
                if (i + 1 < value.size() && value[i + 1] == ',') {
                    option += ',';
                    i += 2;
                    continue;
                }
                break;
            }
            option += value[i++];
        }
        // Example: "file=C:\a,,b.iso,format=raw" reads as the option "file=C:\a,b.iso"; its path
        // goes through translate, is written back with the comma doubled, and ",format=raw"
        // follows unchanged.
        if (option.rfind("file=", 0) == 0)
            option = "file=" + translate(option.substr(5));
        // A comma goes before every option but the first. at > 0 also covers an empty first
        // option, so ",x" stays ",x".
        if (!out.empty() || at > 0)
            out += ',';
        // Commas inside the option, including any that translate brought in, are doubled again.
        for (char c : option) {
            out += c;
            if (c == ',')
                out += ',';
        }
        if (i >= value.size())
            break;
        at = i + 1;
    }
    return out;
}

} // namespace

std::vector<std::string>
MapQemuArguments(const std::vector<std::string>& arguments,
                 const std::function<std::string(const std::string&)>& translate) {
    std::vector<std::string> out;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        out.push_back(a);
        // A flag in last place has no value and is copied as is; ++i below consumes a value so it
        // is never examined as a flag.
        if (i + 1 >= arguments.size())
            continue;
        if (a == "-drive") {
            out.push_back(MapDriveValue(arguments[++i], translate));
        } else if (a == "-cdrom" || a == "-hda" || a == "-hdb") {
            out.push_back(translate(arguments[++i]));
        }
    }
    return out;
}

std::string QemuShellCommand(const std::string& qemu) {
    // qemu is placed in the shell text unquoted. $accel is left unquoted so that "-accel kvm
    // -accel tcg" splits into four words, kvm first and tcg as QEMU's fallback; 127 is the shell's
    // status for a missing command.
    return "if [ ! -x " + qemu + " ]; then echo \"qemu-system-x86_64.exe: " + qemu +
           " is missing: install the package qemu-system-x86\"; exit 127; fi; "
           "accel=\"-accel tcg\"; "
           "if [ -n \"$KELVRA_QEMU_ACCEL\" ]; then accel=\"-accel $KELVRA_QEMU_ACCEL\"; "
           "elif [ -r /dev/kvm ] && [ -w /dev/kvm ]; then accel=\"-accel kvm -accel tcg\"; fi; "
           "exec " +
           qemu + " $accel \"$@\" $KELVRA_QEMU_EXTRA 2>&1";
}

} // namespace kelvra::bridge
