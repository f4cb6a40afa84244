#pragma once
// The stores a job works in, handed to it by whoever runs it (the tool, a screen), and the
// stores of one run made for an app home.

#include <filesystem>
#include <optional>

#include "engine/core/AppHome.h"
#include "engine/store/FrameStore.h"
#include "engine/store/GifManager.h"

namespace nv::flow {

struct JobStores {
    const FrameStore* frames = nullptr;  // the run's frames (wiped when the job stores its own)
    GifManager* library = nullptr;       // where finished GIFs are registered; null for none
    std::filesystem::path workFolder;    // magic: the alignment files and their record
};

// A run's stores for `home`: a frame store of its own (removed with this object) and, when
// asked for, the home's library.
class RunStores {
public:
    RunStores(const AppHome& home, bool withLibrary);
    JobStores stores();

private:
    AppHome home_;
    RunFrameStore frames_;
    std::optional<GifManager> library_;
};

}  // namespace nv::flow
