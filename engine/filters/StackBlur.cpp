// Triangle ("stack") blur with running sums: the cost per pixel does not depend on the radius.
//
// For a window centred on x the weighted sum S(x) = sum_i (r + 1 - |i|) p(x + i) slides as
//   S(x + 1) = S(x) - Out(x) + In(x),
//   Out(x) = p(x - r) + ... + p(x),        In(x) = p(x + 1) + ... + p(x + r + 1),
// and Out and In slide by one sample in, one sample out. Indices are clamped to the line.
//
// Both passes slide many lines side by side ("lanes"): the row pass the three colour channels
// of one row, the column pass every channel of every column at once, one image row per step,
// so every pass reads memory in order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/PixelBuffer.h"
#include "engine/filters/Blurs.h"

namespace {

// Integer division by d = (r + 1)^2 of sums s <= 255 d: a lookup table while it is small enough
// to stay in cache, else a multiplication by 1/d. The latter is exact: with s = q d + j
// (0 <= j < d), (s + 0.5) / d lies at least 0.5 / d >= 2^-33 inside (q, q + 1), far more than
// the rounding error of the double product (below 2^-43 for quotients up to 255).
class WindowDivider {
public:
    explicit WindowDivider(int radius)
        : divisor_(static_cast<std::int64_t>(radius + 1) * (radius + 1)),
          reciprocal_(1.0 / static_cast<double>(divisor_)) {
        if (divisor_ <= kMaxTableDivisor) {
            table_.resize(static_cast<std::size_t>(divisor_) * 256);
            for (std::size_t s = 0; s < table_.size(); ++s)
                table_[s] = static_cast<std::uint8_t>(static_cast<std::int64_t>(s) / divisor_);
        }
    }
    bool usesTable() const { return !table_.empty(); }
    std::uint8_t byTable(std::int64_t sum) const { return table_[static_cast<std::size_t>(sum)]; }
    std::uint8_t byReciprocal(std::int64_t sum) const {
        return static_cast<std::uint8_t>((static_cast<double>(sum) + 0.5) * reciprocal_);
    }

private:
    static constexpr std::int64_t kMaxTableDivisor = 16 * 16;  // radius <= 15: 64 KiB at most
    std::int64_t divisor_;
    double reciprocal_;
    std::vector<std::uint8_t> table_;
};

// Slides the window along `n` steps for `lanes` independent lines. step(i) points at the lanes
// of step i (0 <= i < n), divide(sum) gives the result and emit(i, lane, value) receives it.
// Sum is a signed integer type wide enough for 255 * (r + 1)^2; `scratch` is reused between
// calls for the three running sums of every lane.
template <typename Sum, typename Divide, typename Step, typename Emit>
void slideLanes(int n, int lanes, int r, Divide divide, Step step, Emit emit,
                std::vector<Sum>& scratch) {
    const std::size_t L = static_cast<std::size_t>(lanes);
    scratch.resize(3 * L);
    Sum* sum = scratch.data();
    Sum* outSum = sum + L;
    Sum* inSum = outSum + L;
    const Sum rr = static_cast<Sum>(r);
    const auto clampStep = [n](long long i) { return static_cast<int>(std::clamp<long long>(i, 0, n - 1)); };

    // Window at step 0. Before the line every sample is the first one (weights r, r-1, ..., 1);
    // past its end every sample is the last one.
    const auto* first = step(0);
    const auto* last = step(n - 1);
    const int inside = std::min(r, n - 1);
    const Sum beyond = rr > n - 1 ? rr - (n - 1) : 0;  // samples n..r: weights r+1-n .. 1
    const int inReach = std::min(r + 1, n - 1);
    for (std::size_t l = 0; l < L; ++l) {
        sum[l] = static_cast<Sum>(first[l]) * (rr * (rr + 1) / 2) +
                 static_cast<Sum>(last[l]) * (beyond * (beyond + 1) / 2);
        outSum[l] = (rr + 1) * static_cast<Sum>(first[l]);
        inSum[l] = static_cast<Sum>(rr + 1 - inReach) * static_cast<Sum>(last[l]);
    }
    for (int i = 0; i <= inside; ++i) {
        const auto* s = step(i);
        for (std::size_t l = 0; l < L; ++l) sum[l] += (rr + 1 - i) * static_cast<Sum>(s[l]);
    }
    for (int j = 1; j <= inReach; ++j) {
        const auto* s = step(j);
        for (std::size_t l = 0; l < L; ++l) inSum[l] += static_cast<Sum>(s[l]);
    }

    for (int x = 0; x < n; ++x) {
        const auto* entering = step(clampStep(static_cast<long long>(x) + 1));
        const auto* leaving = step(clampStep(static_cast<long long>(x) - r));
        const auto* ahead = step(clampStep(static_cast<long long>(x) + r + 2));
        for (std::size_t l = 0; l < L; ++l) {
            emit(x, l, divide(sum[l]));
            sum[l] += inSum[l] - outSum[l];
            outSum[l] += static_cast<Sum>(entering[l]) - static_cast<Sum>(leaving[l]);
            inSum[l] += static_cast<Sum>(ahead[l]) - static_cast<Sum>(entering[l]);
        }
    }
}

template <typename Sum, typename Divide>
void stackBlurWith(unsigned char* buffer, int width, int height, int radius, Divide divide) {
    const std::size_t w = static_cast<std::size_t>(width);

    // Row pass: three lanes (red, green, blue) per row; the results, already divided, go to an
    // integer plane of the image size (channels interleaved).
    std::vector<std::int32_t> rows(w * static_cast<std::size_t>(height) * 3);
    std::vector<Sum> scratch;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = buffer + static_cast<std::size_t>(y) * w * 4;
        std::int32_t* out = rows.data() + static_cast<std::size_t>(y) * w * 3;
        slideLanes<Sum>(
            width, 3, radius, divide,
            [row](int x) { return row + static_cast<std::size_t>(x) * 4 + 1; },
            [out](int x, std::size_t c, std::uint8_t v) { out[static_cast<std::size_t>(x) * 3 + c] = v; },
            scratch);
    }

    // Column pass: every channel of every column is a lane, one image row per step; only this
    // pass writes the colour bytes.
    slideLanes<Sum>(
        height, width * 3, radius, divide,
        [&rows, w](int y) { return rows.data() + static_cast<std::size_t>(y) * w * 3; },
        [buffer, w](int y, std::size_t lane, std::uint8_t v) {
            buffer[static_cast<std::size_t>(y) * w * 4 + (lane / 3) * 4 + 1 + lane % 3] = v;
        },
        scratch);
}

template <typename Sum>
void stackBlurWith(unsigned char* buffer, int width, int height, int radius) {
    const WindowDivider divider(radius);
    if (divider.usesTable()) {
        stackBlurWith<Sum>(buffer, width, height, radius,
                           [&divider](Sum s) { return divider.byTable(s); });
    } else {
        stackBlurWith<Sum>(buffer, width, height, radius,
                           [&divider](Sum s) { return divider.byReciprocal(s); });
    }
}

}  // namespace

namespace SFDSP {

void stackBlur(unsigned char* buffer, int width, int height, int radius) {
    if (buffer == nullptr || radius <= 0 || radius > kStackBlurMaxRadius) return;
    if (!nv::checkedBufferSize(width, height)) return;
    // 32-bit sums while 255 * (r + 1)^2 fits, 64-bit beyond.
    constexpr int kLargest32BitRadius = 2900;
    if (radius <= kLargest32BitRadius) {
        stackBlurWith<std::int32_t>(buffer, width, height, radius);
    } else {
        stackBlurWith<std::int64_t>(buffer, width, height, radius);
    }
}

}  // namespace SFDSP
