#include "engine/gif/SteadyGif.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/gif/CxFile.h"
#include "engine/gif/CyImageGIF.h"

namespace nv::gif {

namespace {

constexpr int kColours = 255;      // entry 255 stays free for transparency
constexpr int kHistogramBits = 6;  // per channel
// The size prediction's palette: a coarser histogram (far fewer cells to split) gives nearly
// the same palette, and the prediction needs the amount of detail, not the exact colours.
// Every other pixel of the sampled frames is enough for it.
constexpr int kEstimateHistogramBits = 5;
constexpr std::size_t kEstimatePixelStep = 2;
constexpr int kRefineRounds = 3;
// A pixel whose channels all stay within this of the colour it was drawn from is kept as shown.
constexpr int kSteadyTolerance = 3;
// Share of the quantization error handed on, in sixteenths: a little below all of it keeps the
// dither noise (and the file) smaller for almost the same smoothness.
constexpr int kDiffusionSixteenths = 14;

// One histogram cell: how many pixels fell in it and the sums of their channels.
struct Cell {
    double weight = 0;
    double sum[3] = {0, 0, 0};
    double mean(int c) const { return sum[c] / weight; }
};

// Weighted moments of a run of cells, enough for the squared error around their mean.
struct Moments {
    double w = 0, s[3] = {0, 0, 0}, q[3] = {0, 0, 0};
    void add(const Cell& cell) {
        w += cell.weight;
        for (int c = 0; c < 3; ++c) {
            const double m = cell.mean(c);
            s[c] += cell.sum[c];
            q[c] += cell.weight * m * m;
        }
    }
    double error() const {
        if (w <= 0) return 0;
        double e = 0;
        for (int c = 0; c < 3; ++c) e += q[c] - s[c] * s[c] / w;
        return e;
    }
    double variance(int c) const { return w > 0 ? q[c] / w - (s[c] / w) * (s[c] / w) : 0; }
};

struct Box {
    std::size_t begin, end;  // cells [begin, end)
    Moments m;
};

Box makeBox(const std::vector<Cell>& cells, std::size_t begin, std::size_t end) {
    Box box{begin, end, {}};
    for (std::size_t i = begin; i < end; ++i) box.m.add(cells[i]);
    return box;
}

// Splits `box` along its widest channel where the two halves together leave the least error.
std::pair<Box, Box> splitBox(std::vector<Cell>& cells, const Box& box) {
    int axis = 0;
    for (int c = 1; c < 3; ++c)
        if (box.m.variance(c) > box.m.variance(axis)) axis = c;
    std::sort(cells.begin() + static_cast<long>(box.begin), cells.begin() + static_cast<long>(box.end),
              [axis](const Cell& a, const Cell& b) { return a.mean(axis) < b.mean(axis); });
    Moments left;
    double best = -1;
    std::size_t cut = box.begin + 1;
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        left.add(cells[i]);
        Moments right = box.m;
        right.w -= left.w;
        for (int c = 0; c < 3; ++c) {
            right.s[c] -= left.s[c];
            right.q[c] -= left.q[c];
        }
        const double e = left.error() + right.error();
        if (best < 0 || e < best) {
            best = e;
            cut = i + 1;
        }
    }
    return {makeBox(cells, box.begin, cut), makeBox(cells, cut, box.end)};
}

unsigned char roundedByte(double v) { return static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0)); }

// The palette of the given colours, unused entries repeating entry 0.
Palette768 paletteOf(const std::vector<std::array<double, 3>>& colours) {
    Palette768 p{};
    for (std::size_t i = 0; i < 256; ++i) {
        const std::array<double, 3>& c = colours[i < colours.size() ? i : 0];
        for (int k = 0; k < 3; ++k) p[3 * i + static_cast<std::size_t>(k)] = roundedByte(c[static_cast<std::size_t>(k)]);
    }
    return p;
}

// Moves every colour to the mean of the cells nearest to it (cells taken at their means).
void refine(const std::vector<Cell>& cells, std::vector<std::array<double, 3>>& colours) {
    NearestColorIndex nearest;
    for (int round = 0; round < kRefineRounds; ++round) {
        const Palette768 p = paletteOf(colours);
        nearest.Reset(p.data());
        std::vector<Cell> sums(colours.size());
        for (const Cell& cell : cells) {
            const int i = nearest.Find(roundedByte(cell.mean(0)), roundedByte(cell.mean(1)), roundedByte(cell.mean(2)));
            Cell& s = sums[static_cast<std::size_t>(i)];
            s.weight += cell.weight;
            for (int c = 0; c < 3; ++c) s.sum[c] += cell.sum[c];
        }
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (sums[i].weight > 0)
                for (int c = 0; c < 3; ++c) colours[i][static_cast<std::size_t>(c)] = sums[i].mean(c);
    }
}

}  // namespace

std::optional<GifQuality> gifQualityFromText(const std::string& text) {
    std::string t;
    for (unsigned char ch : text) t.push_back(static_cast<char>(std::tolower(ch)));
    if (t == "standard") return GifQuality::Standard;
    if (t == "high") return GifQuality::High;
    return std::nullopt;
}

namespace {

// chooseWholePalette with a histogram of `bits` a channel, of every `pixelStep`-th pixel.
Palette768 choosePalette(const std::vector<const std::uint8_t*>& frames, std::size_t pixelsPerFrame, int bits,
                         std::size_t pixelStep) {
    const int shift = 8 - bits;
    std::vector<Cell> histogram(std::size_t{1} << (3 * bits));
    for (const std::uint8_t* frame : frames)
        for (std::size_t i = 0; i < pixelsPerFrame; i += pixelStep) {
            const std::uint8_t* p = frame + 4 * i;
            Cell& cell = histogram[static_cast<std::size_t>((p[1] >> shift) << (2 * bits) |
                                                            (p[2] >> shift) << bits | (p[3] >> shift))];
            cell.weight += 1;
            cell.sum[0] += p[1];
            cell.sum[1] += p[2];
            cell.sum[2] += p[3];
        }
    std::vector<Cell> cells;
    for (const Cell& c : histogram)
        if (c.weight > 0) cells.push_back(c);
    if (cells.empty()) return paletteOf({{0, 0, 0}});

    std::vector<Box> boxes{makeBox(cells, 0, cells.size())};
    while (boxes.size() < static_cast<std::size_t>(kColours)) {
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            const bool aSplits = a.end - a.begin > 1, bSplits = b.end - b.begin > 1;
            if (aSplits != bSplits) return bSplits;
            return a.m.error() < b.m.error();
        });
        if (widest->end - widest->begin < 2) break;  // every box is one cell
        auto [a, b] = splitBox(cells, *widest);
        *widest = a;
        boxes.push_back(b);
    }
    std::vector<std::array<double, 3>> colours;
    for (const Box& box : boxes)
        colours.push_back({box.m.s[0] / box.m.w, box.m.s[1] / box.m.w, box.m.s[2] / box.m.w});
    refine(cells, colours);
    return paletteOf(colours);
}

}  // namespace

Palette768 chooseWholePalette(const std::vector<const std::uint8_t*>& frames, std::size_t pixelsPerFrame) {
    return choosePalette(frames, pixelsPerFrame, kHistogramBits, 1);
}

SteadyFrameMapper::SteadyFrameMapper(int width, int height, const Palette768& palette)
    : width_(width),
      height_(height),
      palette_(palette),
      shown_(static_cast<std::size_t>(width) * height * 3),
      basis_(static_cast<std::size_t>(width) * height * 3),
      indices_(static_cast<std::size_t>(width) * height) {
    nearest_.Reset(palette_.data());
}

SteadyFrame SteadyFrameMapper::map(const std::uint8_t* argb) {
    const int w = width_, h = height_;
    // Errors in sixteenths, for this row and the next, with a spare cell at each end.
    std::vector<int> rowError(static_cast<std::size_t>(w + 2) * 3), nextError(rowError.size());
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        std::fill(nextError.begin(), nextError.end(), 0);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const std::uint8_t* src = argb + 4 * i + 1;
            std::uint8_t* shown = &shown_[3 * i];
            std::uint8_t* basis = &basis_[3 * i];
            if (!first_ && std::abs(src[0] - basis[0]) <= kSteadyTolerance &&
                std::abs(src[1] - basis[1]) <= kSteadyTolerance && std::abs(src[2] - basis[2]) <= kSteadyTolerance) {
                indices_[i] = static_cast<unsigned char>(kSteadyTransparentIndex);
                continue;
            }
            int* err = &rowError[3 * static_cast<std::size_t>(x + 1)];
            int target[3];
            for (int c = 0; c < 3; ++c) target[c] = std::clamp(src[c] + (err[c] + 8) / 16, 0, 255);
            const int index = nearest_.Find(target[0], target[1], target[2]);
            const unsigned char* entry = &palette_[3 * static_cast<std::size_t>(index)];
            const bool looksTheSame = !first_ && !unknownShown_ && entry[0] == shown[0] && entry[1] == shown[1] && entry[2] == shown[2];
            indices_[i] = static_cast<unsigned char>(looksTheSame ? kSteadyTransparentIndex : index);
            for (int c = 0; c < 3; ++c) {
                shown[c] = entry[c];
                basis[c] = src[c];
                const int e = (target[c] - entry[c]) * kDiffusionSixteenths / 16;
                err[3 + c] += 7 * e;
                int* below = &nextError[3 * static_cast<std::size_t>(x + 1) + static_cast<std::size_t>(c)];
                below[-3] += 3 * e;
                below[0] += 5 * e;
                below[3] += e;
            }
            if (!looksTheSame) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        rowError.swap(nextError);
    }
    if (first_) {
        minX = 0, minY = 0, maxX = w - 1, maxY = h - 1;
        first_ = false;
    }
    unknownShown_ = false;
    SteadyFrame frame;
    if (maxX < 0) {  // nothing changed: one transparent pixel keeps the frame's delay
        frame.width = frame.height = 1;
        frame.indices.assign(1, static_cast<unsigned char>(kSteadyTransparentIndex));
        return frame;
    }
    frame.left = minX;
    frame.top = minY;
    frame.width = maxX - minX + 1;
    frame.height = maxY - minY + 1;
    frame.indices.resize(static_cast<std::size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(&frame.indices[static_cast<std::size_t>(y) * frame.width],
                    &indices_[static_cast<std::size_t>(minY + y) * w + minX], static_cast<std::size_t>(frame.width));
    return frame;
}

void SteadyFrameMapper::assumeDrawn(const std::uint8_t* argb) {
    const std::size_t n = static_cast<std::size_t>(width_) * height_;
    for (std::size_t i = 0; i < n; ++i) std::memcpy(&basis_[3 * i], argb + 4 * i + 1, 3);
    first_ = false;
    unknownShown_ = true;
}

SteadyEstimate estimateSteadyGifBytes(std::size_t count, const std::function<const std::uint8_t*(std::size_t)>& frameAt,
                                      int width, int height) {
    // Pairs eight frames apart: the changes of a burst vary slowly along it.
    constexpr std::size_t kStride = 8;
    constexpr std::uint64_t kFixed = 13 + 768 + 19 + 1;  // header and global table, loop, trailer
    SteadyEstimate estimate{kFixed, 0};
    // The sampled frames, each followed by the next one when there is one.
    std::vector<std::pair<const std::uint8_t*, const std::uint8_t*>> pairs;
    std::vector<const std::uint8_t*> sample;
    for (std::size_t i = 0; i < count; i += kStride) {
        const std::uint8_t* a = frameAt(i);
        const std::uint8_t* b = i + 1 < count ? frameAt(i + 1) : nullptr;
        if (a == nullptr || (i + 1 < count && b == nullptr)) return estimate;
        pairs.emplace_back(a, b);
        sample.push_back(a);
        if (b != nullptr) sample.push_back(b);
    }
    estimate.framesRead = static_cast<int>(sample.size());
    if (pairs.empty()) return estimate;
    const Palette768 palette = choosePalette(sample, static_cast<std::size_t>(width) * height, kEstimateHistogramBits,
                                                  kEstimatePixelStep);

    CyImageGIF encoder;
    encoder.SetWidth(width);
    encoder.SetHeight(height);
    auto storedBytes = [&encoder](SteadyFrame f) {
        CxMemFile sink;
        encoder.EncodeControl(&sink, 1, kSteadyTransparentIndex);
        encoder.EncodeImageAt(&sink, f.left, f.top, f.width, f.height, f.indices.data());
        return static_cast<std::uint64_t>(sink.Bytes().size());
    };
    SteadyFrameMapper mapper(width, height, palette);
    estimate.bytes += storedBytes(mapper.map(pairs.front().first));
    std::uint64_t changes = 0, sampled = 0;
    for (const auto& [a, b] : pairs) {
        if (b == nullptr) continue;
        mapper.assumeDrawn(a);
        changes += storedBytes(mapper.map(b));
        ++sampled;
    }
    if (sampled > 0)
        estimate.bytes += static_cast<std::uint64_t>(static_cast<double>(changes) / static_cast<double>(sampled) *
                                                         static_cast<double>(count - 1) +
                                                     0.5);
    return estimate;
}

}  // namespace nv::gif
