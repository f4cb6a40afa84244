/*
 * Saves and loads a one-line note of the last alignment run, kept in the temporary folder. Saving
 * writes four space-separated integers atomically. Loading reads at most 256 bytes and accepts
 * them only if they parse into a consistent record.
 */
#include "engine/magic/AlignmentRecord.h"

#include <cstdio>
#include <string>

#include "engine/core/FileUtil.h"
#include "engine/core/PixelBuffer.h"

namespace nv::magic {

namespace {
constexpr int kMaxCount = 1000;
}

std::filesystem::path alignmentRecordPath(const std::filesystem::path& tempFolder) {
    return tempFolder / "last-alignment";
}

Status saveAlignmentRecord(const std::filesystem::path& tempFolder, const AlignmentRecord& r) {
    const std::string line = std::to_string(r.count) + " " + std::to_string(r.still) + " " + std::to_string(r.width) +
                             " " + std::to_string(r.height) + "\n";
    return writeFileAtomic(alignmentRecordPath(tempFolder), line.data(), line.size());
}

Result<AlignmentRecord> loadAlignmentRecord(const std::filesystem::path& tempFolder) {
    using R = Result<AlignmentRecord>;
    const auto path = alignmentRecordPath(tempFolder);
    auto bytes = readFileBytes(path, 256);
    if (!bytes) return R::failure(bytes.error());
    const std::string text(bytes->begin(), bytes->end());
    AlignmentRecord r;
    char extra = 0;
    // A successful fifth conversion means there is trailing text, so exactly 4 must match. For
    // example, "3 1 640 480" is accepted, but "3 3 640 480" fails because still must be below
    // count.
    if (std::sscanf(text.c_str(), "%d %d %d %d %c", &r.count, &r.still, &r.width, &r.height, &extra) != 4 ||
        r.count < 1 || r.count > kMaxCount || r.still < 0 || r.still >= r.count ||
        !checkedBufferSize(r.width, r.height))
        return R::failure(path.string() + ": not a valid alignment record");
    return r;
}

}  // namespace nv::magic
