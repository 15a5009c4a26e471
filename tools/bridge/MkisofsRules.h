#pragma once
// How the Mkisofs bridge hands mkisofs's arguments and lists to genisoimage so that each
// means what it means to mkisofs on Windows. No windows.h: tested natively.
//
// mkisofs walks the source root as written on its command line and tests every exclusion
// (a glob, flags 0: "*" also crosses slashes) against the walked path "root/name/..." (one
// slash added unless the root ends with one) and against the bare name. So an exclusion that
// begins with a root's walk prefix gets the Unix root's walk prefix, glob characters escaped;
// any other exclusion stays as written and matches what it matched on Windows. A graft point
// "target=source" is split at its first "=" not escaped by a backslash; the target is the
// image's name and stays, the source is a path of this machine and is translated. With
// -graft-points every "\" of either half is an escape ("\\" is a backslash, "\=" an equals
// sign), so a source is unescaped before it is translated and escaped again afterwards; a
// path given as a root is read the same way.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::bridge {

struct MkisofsEnvironment {
    // A Windows path (absolute, or relative to the current folder) as an absolute Unix path.
    std::function<std::string(const std::string&)> unixPathOf;
    // The lines of a list file named by a Windows path, as UTF-8, without line ends.
    std::function<std::vector<std::string>(const std::string&)> readList;
    // Writes lines to a new file and returns its Unix path.
    std::function<std::string(const std::vector<std::string>&)> writeList;
};

// Position of the first "=" not escaped by a backslash; nothing when there is none.
std::optional<size_t> GraftSeparator(std::string_view entry);

// The text with every glob character (* ? [ \) escaped, so that it matches only itself.
std::string EscapeGlob(std::string_view text);

// A source root as mkisofs prefixes the names below it.
std::string WalkPrefix(std::string_view root);

struct RootPair {
    std::string windowsPrefix, unixPrefix; // walk prefixes, the Unix one escaped
};
std::string TranslateExclusion(std::string_view pattern, const std::vector<RootPair>& roots);

std::string TranslateGraftPoint(std::string_view entry, const MkisofsEnvironment& env);

// genisoimage's arguments for mkisofs's.
std::vector<std::string> MapMkisofsArguments(const std::vector<std::string>& arguments,
                                             const MkisofsEnvironment& env);

} // namespace kelvra::bridge
