#pragma once
// A note of the last alignment run beside its temporary files (frame count, still index and
// frame size), so that a later, separate compositing step knows which files belong to it.

#include <filesystem>

#include "engine/core/Result.h"

namespace nv::magic {

struct AlignmentRecord {
    int count = 0;
    int still = 0;
    int width = 0;
    int height = 0;
};

// "<tempFolder>/last-alignment": one line "count still width height".
std::filesystem::path alignmentRecordPath(const std::filesystem::path& tempFolder);
Status saveAlignmentRecord(const std::filesystem::path& tempFolder, const AlignmentRecord& record);
// Fails for a missing file or one whose values are not a consistent record.
Result<AlignmentRecord> loadAlignmentRecord(const std::filesystem::path& tempFolder);

}  // namespace nv::magic
