/*
 * Rewrites an mkisofs command line that names Windows files into the same command line with Unix
 * names, keeping every argument in its place. MapMkisofsArguments first splits the arguments into
 * options and roots, because any root may be the prefix of an exclusion given earlier. It then
 * translates the roots and builds a pair of walk prefixes for each plain root. Last, it rewrites
 * the options in their original order, using those pairs for exclusions. The environment supplies
 * path translation and the reading and writing of list files; the other functions here are the
 * steps it uses.
 */
#include "MkisofsRules.h"

#include "common/GraftText.h"

#include <set>

namespace kelvra::bridge {

namespace {

// Options of mkisofs that take a value in the next argument (or after "=").
const std::set<std::string, std::less<>> kValueOptions = {"-o",
                                                          "-log-file",
                                                          "-V",
                                                          "-A",
                                                          "-P",
                                                          "-p",
                                                          "-publisher",
                                                          "-preparer",
                                                          "-sysid",
                                                          "-volset",
                                                          "-volset-size",
                                                          "-volset-seqno",
                                                          "-abstract",
                                                          "-biblio",
                                                          "-copyright",
                                                          "-b",
                                                          "-c",
                                                          "-e",
                                                          "-efi-boot",
                                                          "-boot-load-size",
                                                          "-boot-load-seg",
                                                          "-x",
                                                          "-m",
                                                          "-exclude-list",
                                                          "-path-list",
                                                          "-sort",
                                                          "-hide",
                                                          "-hide-list",
                                                          "-hide-joliet",
                                                          "-hide-joliet-list",
                                                          "-input-charset",
                                                          "-output-charset",
                                                          "-G",
                                                          "-M",
                                                          "-C",
                                                          "-dir-mode",
                                                          "-file-mode",
                                                          "-new-dir-mode",
                                                          "-uid",
                                                          "-gid",
                                                          "-eltorito-platform",
                                                          "-appid",
                                                          "-volid",
                                                          "-iso-level",
                                                          "-jcharset",
                                                          "-table-name",
                                                          "-root",
                                                          "-old-root",
                                                          "-stream-file-name",
                                                          "-x",
                                                          "-exclude"};

// Options whose value is a file of this machine.
const std::set<std::string, std::less<>> kPathOptions = {"-o", "-log-file", "-sort", "-G", "-M"};

} // namespace

// Returns the first '=' that no backslash escapes, because a backslash consumes the character
// after it. In "a\=b=c" the backslash at 1 skips the '=' at 2, so the result is 4. A backslash at
// the very end steps past the string, and the result is nothing.
std::optional<size_t> GraftSeparator(std::string_view entry) {
    for (size_t i = 0; i < entry.size(); ++i) {
        if (entry[i] == '\\')
            ++i;
        else if (entry[i] == '=')
            return i;
    }
    return std::nullopt;
}

// Puts a backslash before each '*', '?', '[' and backslash, so a Unix path used as a pattern
// prefix matches only itself. "/d/a[1]/" becomes "/d/a\[1]/"; ']' is left as it is.
std::string EscapeGlob(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// Adds a '/' unless one is already last; an empty root becomes "/". With the '/', the prefix
// "C:\x" cannot match "C:\xy".
std::string WalkPrefix(std::string_view root) {
    std::string prefix(root);
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    return prefix;
}

// The first root whose Windows prefix starts the pattern wins, compared byte for byte with case
// kept. With the pair ("D:\iso/", "/mnt/iso/"), "D:\iso/tmp" becomes "/mnt/iso/tmp". A pattern
// that starts with no root, such as "*.bak", is returned as given.
std::string TranslateExclusion(std::string_view pattern, const std::vector<RootPair>& roots) {
    for (const RootPair& root : roots)
        if (pattern.substr(0, root.windowsPrefix.size()) == root.windowsPrefix)
            return root.unixPrefix + std::string(pattern.substr(root.windowsPrefix.size()));
    return std::string(pattern);
}

// Only the source after the separator is unescaped, translated and escaped again; the image path
// before it is kept byte for byte. "boot/=C:\b" keeps "boot/=" and gets the escaped Unix name of
// C:\b. An entry without a separator is all source.
std::string TranslateGraftPoint(std::string_view entry, const MkisofsEnvironment& env) {
    // An empty source stays empty: genisoimage reports it, as mkisofs does.
    auto translate = [&env](std::string_view escaped) {
        const std::string windows = UnescapeGraftPath(escaped);
        return windows.empty() ? std::string() : EscapeGraftPath(env.unixPathOf(windows));
    };
    std::optional<size_t> separator = GraftSeparator(entry);
    if (!separator)
        return translate(entry);
    return std::string(entry.substr(0, *separator + 1)) + translate(entry.substr(*separator + 1));
}

std::vector<std::string> MapMkisofsArguments(const std::vector<std::string>& arguments,
                                             const MkisofsEnvironment& env) {
    // One option and its value, as found on the command line. joined and hasValue let the output
    // rebuild the option in the form it was given.
    struct Option {
        std::string name, value;
        bool joined = false; // "-name=value"
        bool hasValue = false;
    };
    // First pass: split into options and roots, so that exclusions know every root.
    std::vector<Option> options;
    std::vector<std::string> roots;
    // Both kinds share one list: an option is stored as its index, and a root as the bitwise
    // complement of its index. For the first root, ~0 is the largest size_t, which reads as -1
    // once it is signed, so the output pass tells roots apart by sign.
    std::vector<size_t> order; // index into options, or ~index into roots
    bool graftPoints = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // A lone "-" is taken as a root, not as an option.
        if (a.size() > 1 && a[0] == '-') {
            Option o;
            size_t eq = a.find('=');
            std::string name = a.substr(0, eq);
            // The "-name=value" form is taken only for options that take a value. For any other
            // option, the whole argument, '=' and all, is kept as a flag.
            if (eq != std::string::npos && kValueOptions.count(name)) {
                o = {name, a.substr(eq + 1), true, true};
            } else if (kValueOptions.count(a) && i + 1 < arguments.size()) {
                o = {a, arguments[++i], false, true};
            } else {
                o = {a, {}, false, false};
            }
            // -graft-points changes how every root is read, even roots given before it. This is
            // why the roots are translated only after this pass ends.
            if (o.name == "-graft-points")
                graftPoints = true;
            order.push_back(options.size());
            options.push_back(std::move(o));
        } else {
            order.push_back(~roots.size());
            roots.push_back(a);
        }
    }

    std::vector<RootPair> pairs;
    std::vector<std::string> unixRoots;
    for (const std::string& root : roots) {
        // A graft entry is translated as a whole and gives no root pair, so exclusions are not
        // rewritten against its source.
        if (graftPoints && GraftSeparator(root)) {
            unixRoots.push_back(TranslateGraftPoint(root, env));
            continue;
        }
        // mkisofs walks the unescaped path and tests the exclusions against it.
        const std::string windows = graftPoints ? UnescapeGraftPath(root) : root;
        std::string unix = env.unixPathOf(windows);
        // The Windows side stays plain because exclusion patterns are written in Windows names.
        // The Unix side is glob-escaped because it becomes part of a pattern.
        pairs.push_back({WalkPrefix(windows), EscapeGlob(WalkPrefix(unix))});
        // The Unix name is escaped again under -graft-points, so that a '=' or backslash in it is
        // not read as a separator.
        unixRoots.push_back(graftPoints ? EscapeGraftPath(unix) : unix);
    }

    std::vector<std::string> out;
    bool charsetGiven = false;
    for (size_t index : order) {
        // A negative index is a root; see the encoding of order above.
        if (static_cast<std::ptrdiff_t>(index) < 0) {
            out.push_back(unixRoots[~index]);
            continue;
        }
        // A copy, so the rewriting below leaves options unchanged.
        Option o = options[index];
        if (o.name == "-input-charset")
            charsetGiven = true;
        // The whole value is translated. -o is both a value option and a path option, so
        // "-o=C:\a.iso" keeps its joined form with a Unix name.
        if (o.hasValue && kPathOptions.count(o.name)) {
            o.value = env.unixPathOf(o.value);
        } else if (o.hasValue && (o.name == "-x" || o.name == "-m" || o.name == "-exclude")) {
            o.value = TranslateExclusion(o.value, pairs);
        } else if (o.hasValue && (o.name == "-exclude-list" || o.name == "-path-list")) {
            std::vector<std::string> lines;
            for (const std::string& line : env.readList(o.value)) {
                if (line.empty())
                    continue;
                lines.push_back(o.name == "-path-list" ? TranslateGraftPoint(line, env)
                                                       : TranslateExclusion(line, pairs));
            }
            o.value = env.writeList(lines);
        }
        // A joined option is written back joined, and a separate one as two arguments. A flag
        // without a value gives only its name.
        if (o.joined) {
            out.push_back(o.name + "=" + o.value);
        } else {
            out.push_back(o.name);
            if (o.hasValue)
                out.push_back(o.value);
        }
    }
    // The lists and the walked names reach genisoimage as UTF-8.
    if (!charsetGiven)
        out.insert(out.begin(), {"-input-charset", "utf-8"});
    return out;
}

} // namespace kelvra::bridge
