#pragma once
// The editor's path from a frame list to a finished GIF, shared by `make` and `magic`:
// frame store -> order and effect + overlay per frame -> GIF writer -> library and output file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Inputs.h"
#include "cli/Progress.h"
#include "engine/core/AppHome.h"
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"
#include "engine/core/Result.h"

namespace nv::cli {

struct EditorSettings {
    int effect = 0;             // catalogue index, 0 = none
    std::string overlay;        // overlay resource name, empty = none
    bool reverse = false;
    int delay = 15;             // hundredths of a second per frame
    SizeF outputSize{220, 220};
    int librarySize = 220;      // the size recorded in the library index
    bool addToLibrary = true;
    std::filesystem::path output;  // extra copy (or the only file with addToLibrary false)
};

struct EditorOutcome {
    std::string libraryName;             // empty when not registered
    std::filesystem::path libraryFile;   // empty when not registered
    std::filesystem::path outputFile;    // empty when no -o
    int frameCount = 0;
    bool interrupted = false;            // Ctrl-C: nothing was kept
};

// Runs the whole editor path. Frames must all have one size. On Ctrl-C the writer stops, the
// partial file is removed and outcome.interrupted is set.
Result<EditorOutcome> runEditor(const AppHome& home, const std::vector<Image>& frames,
                                const EditorSettings& settings, ProgressBar& progress);

// Reads the options both GIF commands share: --effect, --reverse, --speed, -o/--output and
// --no-library. Prints the error and returns its exit status, or returns kExitOk.
int readEditorOptions(const std::string& command, const Args& args, EditorSettings& settings);

// Reads --count (one of allowedCounts) and --duration into pacing; same return rule.
int readPacingOptions(const std::string& command, const Args& args, std::initializer_list<int> allowedCounts,
                      BurstPacing& pacing);

// The pictures of the positional inputs: one video (a burst paced by `pacing`), or picture files
// and folders (at most maxPictures). `sources` receives where each picture came from.
Result<std::vector<Image>> gatherPictures(const std::vector<std::string>& inputs, const BurstPacing& pacing,
                                          std::size_t maxPictures, std::vector<std::string>& sources);

// Speed slider value -> frame delay in hundredths of a second: floor(((0.9 - v) / 0.1) * 10).
int delayForSpeed(double speed);

// "--effect" value: an index 0..56 or a catalogue entry's English name (case-insensitive,
// spaces or dashes ignored). nullopt for anything else.
std::optional<int> parseEffect(const std::string& text);

// Checks that an overlay name is a bundle resource that exists; the error names it.
Status checkOverlay(const std::string& name);

}  // namespace nv::cli
