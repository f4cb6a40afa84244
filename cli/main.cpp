// nuvatgif: the command-line tool over the engine.

#include <cstdio>
#include <cstring>
#include <string_view>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "engine/core/Memory.h"
#include "engine/core/Version.h"

namespace {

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

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: nuvatgif [--version] COMMAND [OPTIONS] [ARGS]\n\ncommands:\n");
    for (const auto& c : kCommands) std::fprintf(out, "  %-9s %s\n", c.name, c.summary);
    std::fprintf(out, "\nRun 'nuvatgif COMMAND --help' for a command's options.\n");
}

}  // namespace

int main(int argc, char** argv) {
    nv::keepLargeBuffersOnHeap();
    if (argc < 2) {
        printUsage(stderr);
        return nv::cli::kExitUsage;
    }
    std::string_view first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        printUsage(stdout);
        return nv::cli::kExitOk;
    }
    if (first == "--version") {
        std::printf("nuvatgif %.*s\n", static_cast<int>(nv::version().size()), nv::version().data());
        return nv::cli::kExitOk;
    }
    for (const auto& c : kCommands)
        if (first == c.name) return c.run(argc, argv);
    std::fprintf(stderr, "nuvatgif: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return nv::cli::kExitUsage;
}
