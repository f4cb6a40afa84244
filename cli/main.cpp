// nuvatgif: the command-line tool over the engine.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "engine/core/Limits.h"
#include "engine/core/Memory.h"
#include "engine/core/Version.h"

namespace {

// One subcommand: its name on the command line, and its entry point, which gets the whole argv
// with the command at argv[1]. The last field is its one-line summary for the usage text.
struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* summary;
};

// The one registration table of subcommands.
constexpr Command kCommands[] = {
    {"make", nv::cli::runMake, "make an effect GIF from photos or a video"},
    {"magic", nv::cli::runMagic, "make a magic GIF (only a painted region moves)"},
    {"encode", nv::cli::runEncode, "encode frames into a GIF as they are"},
    {"info", nv::cli::runInfo, "show the size, frames and delays of a GIF"},
    {"effect", nv::cli::runEffect, "apply one catalogue effect to a picture"},
    {"effects", nv::cli::runEffects, "list the effect catalogue, or render a contact sheet"},
    {"align", nv::cli::runAlign, "align a burst to its still frame"},
    {"compose", nv::cli::runCompose, "compose aligned frames so only the masked region moves"},
    {"library", nv::cli::runLibrary, "list, add, delete, export and save library GIFs"},
};

// Lists every command in kCommands, with names padded to 9 columns so the summaries line up.
void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: nuvatgif [--version] [--max-pixels N] COMMAND [OPTIONS] [ARGS]\n\ncommands:\n");
    for (const auto& c : kCommands) std::fprintf(out, "  %-9s %s\n", c.name, c.summary);
    std::fprintf(out,
                 "\n--max-pixels N  refuse pictures and GIF images of more than N pixels before reading them\n"
                 "                (default 100000000, or $NUVATGIF_MAX_PIXELS)\n"
                 "\nRun 'nuvatgif COMMAND --help' for a command's options.\n");
}

// Takes the global options before the command out of argv ("--max-pixels N"); false with a
// message for a malformed one.
bool takeGlobalOptions(std::vector<char*>& args) {
    // Takes only the options right after the program name and stops at the first other argument,
    // so options after the command stay the command's own. --max-pixels may be repeated, and the
    // last value wins.
    while (args.size() > 1) {
        std::string_view a = args[1];
        std::string value;
        std::size_t used = 0;
        // The two-argument form takes whatever argument follows as the value, so "--max-pixels
        // make" fails as not a number.
        if (a == "--max-pixels" && args.size() > 2) {
            value = args[2];
            used = 2;
        } else if (a.rfind("--max-pixels=", 0) == 0) {
            // 13 is the length of "--max-pixels=", so "--max-pixels=5000000" gives the value
            // "5000000".
            value = std::string(a.substr(13));
            used = 1;
        } else if (a == "--max-pixels") {
            std::fprintf(stderr, "nuvatgif: --max-pixels needs a value (see 'nuvatgif --help')\n");
            return false;
        } else {
            return true;
        }
        // The limit must be a whole number from 1 to 2^40 pixels.
        const auto pixels = nv::cli::parseInt(value, 1, 1LL << 40);
        if (!pixels) {
            std::fprintf(stderr, "nuvatgif: --max-pixels needs a whole number of pixels (see 'nuvatgif --help')\n");
            return false;
        }
        nv::setMaxPicturePixels(static_cast<std::uint64_t>(*pixels));
        // Taken arguments are erased, so argv[1] moves on to the next argument and in the end to
        // the command.
        args.erase(args.begin() + 1, args.begin() + 1 + static_cast<std::ptrdiff_t>(used));
    }
    return true;
}

}  // namespace

int main(int rawArgc, char** rawArgv) {
    nv::keepLargeBuffersOnHeap();
    // A closed pipe on the other end of stdout is reported by the failing write, so every
    // command can end cleanly (no temporary file left) instead of dying of SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // argv is copied into a vector so that the global options can be erased from it.
    std::vector<char*> args(rawArgv, rawArgv + rawArgc);
    if (!takeGlobalOptions(args)) return nv::cli::kExitUsage;
    // A null pointer is put back at the end so argv keeps its usual terminator; argc counts only
    // the entries before it.
    args.push_back(nullptr);
    const int argc = static_cast<int>(args.size()) - 1;
    char** argv = args.data();
    // When no command is left after the global options, the usage goes to stderr with the usage
    // exit status.
    if (argc < 2) {
        printUsage(stderr);
        return nv::cli::kExitUsage;
    }
    std::string_view first = argv[1];
    // Help asked for on purpose goes to stdout and returns success.
    if (first == "--help" || first == "-h" || first == "help") {
        printUsage(stdout);
        return nv::cli::kExitOk;
    }
    if (first == "--version") {
        // The version is printed with its length through %.*s, so it does not need to end in a
        // null character.
        std::printf("nuvatgif %.*s\n", static_cast<int>(nv::version().size()), nv::version().data());
        return nv::cli::kExitOk;
    }
    // The first command whose name matches argv[1] runs with the full argc and argv, and its
    // return value becomes the exit status.
    for (const auto& c : kCommands)
        if (first == c.name) return c.run(argc, argv);
    std::fprintf(stderr, "nuvatgif: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return nv::cli::kExitUsage;
}
