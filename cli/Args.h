#pragma once
// A small command-line option parser shared by every subcommand.
//
// Options are declared up front ("--delay" taking a value, "--json" a flag, short aliases like
// "-o"); everything else is a positional argument ("--" ends the options). Unknown options and
// missing values are usage errors (exit status 2).

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

namespace nv::cli {

// Exit statuses of every subcommand, one rule for all: 2 for a mistake in the command line
// (unknown option, missing or malformed value, wrong number of arguments, no inputs), 1 for an
// input that cannot be used or work that failed (the message says why, with the system's reason
// for a failed read or write), 130 after Ctrl-C.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

struct OptionSpec {
    OptionSpec(std::string optionName, bool optionTakesValue = false, std::string shortAlias = {})
        : name(std::move(optionName)), takesValue(optionTakesValue), alias(std::move(shortAlias)) {}
    std::string name;        // "--delay"
    bool takesValue;
    std::string alias;       // "-o", or empty
};

class Args {
public:
    // Parses argv[first..argc). On failure error() holds a one-line message.
    static Result<Args> parse(int argc, char** argv, int first, const std::vector<OptionSpec>& options);

    bool has(const std::string& name) const { return values_.count(name) > 0; }
    std::optional<std::string> value(const std::string& name) const;
    std::string valueOr(const std::string& name, const std::string& fallback) const;
    // Every value given for a repeatable option, in order.
    std::vector<std::string> values(const std::string& name) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::multimap<std::string, std::string> values_;
    std::vector<std::string> positional_;
};

// Parses a subcommand's options (argv[2] on), --help/-h included. For --help prints `help` on
// stdout, for a bad option a usage line on stderr; both return nullopt with exitStatus set.
std::optional<Args> parseCommandArgs(const std::string& command, int argc, char** argv, const char* help,
                                     std::vector<OptionSpec> options, int& exitStatus);

// Strict number parsing: the whole text must be a number in range.
std::optional<long long> parseInt(const std::string& text, long long min, long long max);
std::optional<double> parseDouble(const std::string& text);
// "220x220" -> {220, 220}.
std::optional<std::pair<int, int>> parseSize(const std::string& text);

// Prints "nuvatgif <command>: <message>" on stderr and returns the status. usageError adds
// "(see 'nuvatgif <command> --help')" unless the message already points to the help.
int fail(const std::string& command, const std::string& message, int status = kExitBadInput);
int usageError(const std::string& command, const std::string& message);

}  // namespace nv::cli
