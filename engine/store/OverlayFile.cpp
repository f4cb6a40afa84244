/*
 * Reads and writes the overlay files laid out in OverlayFile.h. readOverlayFile loads the whole
 * file up to a size bound and checks it in stages: first the tag, then the header length, the
 * frame count and dimensions, and finally the data length. It then copies each record's pixels,
 * without the record's trailing free bytes, into one contiguous buffer. encodeOverlayFile builds
 * the same layout the other way round: the header first, then each frame followed by its padding.
 */
#include "engine/store/OverlayFile.h"

#include <algorithm>
#include <cstring>

#include "engine/core/ByteOrder.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

namespace nv {

namespace {

constexpr char kTag[5] = {'G', 'I', 'F', 'B', 'K'};
constexpr char kMagic[12] = {'N', 'u', 'v', 'a', 't', 'G', 'I', 'F', 0, 0, 0, 0};
// Largest overlay file we read: kMaxOverlayFrames frames of 240 x 320 with room to spare.
constexpr std::uintmax_t kMaxOverlayFileBytes = 128ull << 20;

}  // namespace

OverlayLoad readOverlayFile(const std::filesystem::path& path, OverlayFrames& out) {
    // Reset first, so every failure leaves `out` empty.
    out = OverlayFrames();
    auto bytes = readFileBytes(path, kMaxOverlayFileBytes);
    if (!bytes) {
        logWarning(bytes.error());
        return OverlayLoad::CannotOpen;
    }
    const std::vector<std::uint8_t>& b = *bytes;
    // The tag is checked before the header length, so a short file without the tag counts as
    // NotOverlay rather than Malformed.
    if (b.size() < kOverlayTagOffset + sizeof kTag || std::memcmp(b.data() + kOverlayTagOffset, kTag, sizeof kTag) != 0)
        return OverlayLoad::NotOverlay;
    if (b.size() < kOverlayHeaderSize) {
        logWarning(path.string() + ": overlay header truncated");
        return OverlayLoad::Malformed;
    }
    const std::int32_t m = nv::readLe32(b.data() + kOverlayCountOffset);
    const std::int32_t first = nv::readLe32(b.data() + kOverlayCountOffset + 4);
    const std::int32_t second = nv::readLe32(b.data() + kOverlayCountOffset + 8);
    const auto frameBytes = checkedBufferSize(first, second);
    if (m < 1 || m > kMaxOverlayFrames || !frameBytes) {
        logWarning(path.string() + ": overlay frame count or size not acceptable");
        return OverlayLoad::Malformed;
    }
    const std::size_t record = *frameBytes + kOverlayRecordPadding;
    // The last record's trailing free bytes are not required.
    const std::size_t needed = kOverlayHeaderSize + record * static_cast<std::size_t>(m - 1) + *frameBytes;
    if (b.size() < needed) {
        logWarning(path.string() + ": overlay data truncated");
        return OverlayLoad::Malformed;
    }
    out.count = m;
    out.firstDimension = first;
    out.secondDimension = second;
    out.frameBytes = *frameBytes;
    // Frames are stored back to back without padding, which is what lets OverlayFrames::frame(i)
    // start at i x frameBytes.
    out.pixels.resize(*frameBytes * static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(i) * *frameBytes,
                    b.data() + kOverlayHeaderSize + static_cast<std::size_t>(i) * record, *frameBytes);
    return OverlayLoad::Ok;
}

std::vector<std::uint8_t> encodeOverlayFile(const std::vector<PixelBuffer>& frames, const std::string& shortName) {
    if (frames.empty() || frames.size() > static_cast<std::size_t>(kMaxOverlayFrames)) return {};
    const int w = frames.front().width, h = frames.front().height;
    const auto frameBytes = checkedBufferSize(w, h);
    if (!frameBytes) return {};
    for (const auto& f : frames)
        if (f.width != w || f.height != h || f.size() != *frameBytes) return {};
    std::vector<std::uint8_t> out(kOverlayHeaderSize, 0);
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    std::memcpy(out.data() + kOverlayTagOffset, kTag, sizeof kTag);
    // Names longer than 16 bytes are cut; shorter ones keep the zeros the header was filled with.
    std::memcpy(out.data() + kOverlayTagOffset + sizeof kTag, shortName.data(), std::min<std::size_t>(shortName.size(), 16));
    nv::writeLe32(out.data() + kOverlayCountOffset, static_cast<std::int32_t>(frames.size()));
    nv::writeLe32(out.data() + kOverlayCountOffset + 4, w);
    nv::writeLe32(out.data() + kOverlayCountOffset + 8, h);
    for (const auto& f : frames) {
        // Every record, the last one included, gets its 12 zero bytes.
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
        out.insert(out.end(), kOverlayRecordPadding, 0);
    }
    return out;
}

}  // namespace nv
