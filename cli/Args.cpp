/*
 * Turns a subcommand's argv into flags, option values and positional arguments, offers lookups
 * over what was given, parses numbers and sizes strictly, and prints error lines that return the
 * exit status to use. parseCommandArgs ties these together: it adds --help to the caller's
 * options, parses from argv[2], and either hands back the Args or prints help or a usage error and
 * sets exitStatus.
 */
#include "cli/Args.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nv::cli {

// Each token is positional after "--", when shorter than two characters (a lone "-"), when it does
// not start with '-', or when a digit follows the dash, so "-5" stays a positional number. Values
// are stored under the option's long name even when its alias was typed, so "-o x" and "--output
// x" look the same to has() and value().
Result<Args> Args::parse(int argc, char** argv, int first, const std::vector<OptionSpec>& options) {
    Args args;
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-' || (a[1] >= '0' && a[1] <= '9')) {
            args.positional_.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string inlineValue;
        bool hasInline = false;
        // Only long options take an inline value: "--delay=40" becomes "--delay" with "40", while
        // "-o=x" is looked up whole and fails as an unknown option.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasInline = true;
        }
        const OptionSpec* option = nullptr;
        // The loop does not stop at the first match, so a later spec with the same name or alias
        // takes its place.
        for (const auto& o : options)
            if (o.name == a || (!o.alias.empty() && o.alias == a)) option = &o;
        if (!option) return Result<Args>::failure("unknown option " + a);
        if (!option->takesValue) {
            if (hasInline) return Result<Args>::failure(option->name + " takes no value");
            args.values_.emplace(option->name, "");
            continue;
        }
        if (hasInline) {
            args.values_.emplace(option->name, inlineValue);
        } else if (i + 1 < argc) {
            // The next token is taken as the value even when it starts with a dash, so "--delay
            // --json" sets delay to "--json".
            args.values_.emplace(option->name, argv[++i]);
        } else {
            return Result<Args>::failure(option->name + " needs a value");
        }
    }
    return args;
}

std::optional<Args> parseCommandArgs(const std::string& command, int argc, char** argv, const char* help,
                                     std::vector<OptionSpec> options, int& exitStatus) {
    // --help is checked only after a successful parse, so an unknown option beside it still gives
    // a usage error rather than the help.
    options.emplace_back("--help", false, "-h");
    auto parsed = Args::parse(argc, argv, 2, options);
    if (!parsed) {
        exitStatus = usageError(command, parsed.error());
        return std::nullopt;
    }
    if (parsed->has("--help")) {
        std::fputs(help, stdout);
        exitStatus = kExitOk;
        return std::nullopt;
    }
    return std::move(*parsed);
}

std::optional<std::string> Args::value(const std::string& name) const {
    auto range = values_.equal_range(name);
    if (range.first == range.second) return std::nullopt;
    // A multimap keeps equal keys in insertion order, so the element just before range.second is
    // the one given last.
    return std::prev(range.second)->second;  // the last one given wins
}

std::string Args::valueOr(const std::string& name, const std::string& fallback) const {
    return value(name).value_or(fallback);
}

std::vector<std::string> Args::values(const std::string& name) const {
    std::vector<std::string> out;
    auto range = values_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

std::optional<long long> parseInt(const std::string& text, long long min, long long max) {
    // strtoll would read an empty string as 0 with end already at '\0', so empty text has to be
    // rejected here.
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // errno catches overflow (ERANGE) and *end catches trailing text such as "12a"; strtoll skips
    // leading whitespace, so " 12" is accepted.
    if (errno != 0 || *end != '\0' || v < min || v > max) return std::nullopt;
    return v;
}

std::optional<double> parseDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod accepts "inf" and "nan", and isfinite turns both away.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The text is split at its first 'x' or 'X', and each side must be 1 to 32768, so "220x220" gives
// {220, 220} while "x220" fails on an empty width.
std::optional<std::pair<int, int>> parseSize(const std::string& text) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto w = parseInt(text.substr(0, x), 1, 32768);
    auto h = parseInt(text.substr(x + 1), 1, 32768);
    if (!w || !h) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(*w), static_cast<int>(*h));
}

int fail(const std::string& command, const std::string& message, int status) {
    std::fprintf(stderr, "nuvatgif %s: %s\n", command.c_str(), message.c_str());
    return status;
}

int usageError(const std::string& command, const std::string& message) {
    // The pointer to the help is printed once, also when the message already names it.
    if (message.find("--help") != std::string::npos)
        std::fprintf(stderr, "nuvatgif %s: %s\n", command.c_str(), message.c_str());
    else
        std::fprintf(stderr, "nuvatgif %s: %s (see 'nuvatgif %s --help')\n", command.c_str(), message.c_str(),
                     command.c_str());
    return kExitUsage;
}

}  // namespace nv::cli
