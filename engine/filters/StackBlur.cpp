// Triangle ("stack") blur with running sums: the cost per pixel does not depend on the radius.
//
// For a window centred on x the weighted sum S(x) = sum_i (r + 1 - |i|) p(x + i) slides as
//   S(x + 1) = S(x) - Out(x) + In(x),
//   Out(x) = p(x - r) + ... + p(x),        In(x) = p(x + 1) + ... + p(x + r + 1),
// and Out/In slide by one pixel in, one pixel out. Indices are clamped to the line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/PixelBuffer.h"
#include "engine/filters/Blurs.h"

namespace {

// Integer division by (r + 1)^2 of sums of at most 255 * (r + 1)^2: a lookup table for the
// radii the effects use, a plain division when the table would be large.
class WindowDivider {
public:
    explicit WindowDivider(int radius)
        : divisor_(static_cast<std::int64_t>(radius + 1) * (radius + 1)) {
        if (divisor_ <= kMaxTableDivisor) {
            table_.resize(static_cast<std::size_t>(divisor_) * 256);
            for (std::size_t s = 0; s < table_.size(); ++s)
                table_[s] = static_cast<std::uint8_t>(static_cast<std::int64_t>(s) / divisor_);
        }
    }
    std::uint8_t operator()(std::int64_t sum) const {
        if (!table_.empty()) return table_[static_cast<std::size_t>(sum)];
        return static_cast<std::uint8_t>(sum / divisor_);
    }

private:
    static constexpr std::int64_t kMaxTableDivisor = 64 * 64;  // radius <= 63: 1 MiB at most
    std::int64_t divisor_;
    std::vector<std::uint8_t> table_;
};

// Blurs one line of n samples: in(i) reads sample i (0 <= i < n), out(i, v) stores result i.
template <typename In, typename Out>
void blurLine(In in, Out out, int n, int r, const WindowDivider& divide) {
    const std::int64_t first = in(0);
    const std::int64_t last = in(n - 1);
    const auto at = [&](long long i) -> std::int64_t {
        if (i <= 0) return first;
        if (i >= n - 1) return last;
        return in(static_cast<int>(i));
    };
    const std::int64_t rr = r;

    // Window at x = 0. Left of the line every sample is p(0): weights r, r-1, ..., 1.
    std::int64_t sum = first * (rr * (rr + 1) / 2);
    const int inside = std::min(r, n - 1);
    for (int i = 0; i <= inside; ++i) sum += (rr + 1 - i) * in(i);
    if (rr > n - 1) {  // samples n..r repeat p(n-1) with weights r+1-n .. 1
        const std::int64_t m = rr - n + 1;
        sum += last * (m * (m + 1) / 2);
    }
    std::int64_t outSum = (rr + 1) * first;
    std::int64_t inSum = 0;
    const int inReach = static_cast<int>(std::min<std::int64_t>(rr + 1, n - 1));
    for (int j = 1; j <= inReach; ++j) inSum += in(j);
    inSum += (rr + 1 - inReach) * last;

    for (int x = 0; x < n; ++x) {
        out(x, divide(sum));
        sum += inSum - outSum;
        const std::int64_t entering = at(static_cast<long long>(x) + 1);
        outSum += entering - at(static_cast<long long>(x) - rr);
        inSum += at(static_cast<long long>(x) + rr + 2) - entering;
    }
}

}  // namespace

namespace SFDSP {

void stackBlur(unsigned char* buffer, int width, int height, int radius) {
    if (buffer == nullptr || radius <= 0 || radius > kStackBlurMaxRadius) return;
    const auto bytes = nv::checkedBufferSize(width, height);
    if (!bytes) return;
    const std::size_t pixels = *bytes / 4;
    const WindowDivider divide(radius);

    // Row pass: one integer plane per colour channel, already divided.
    std::vector<std::int32_t> planes(pixels * 3);
    for (int c = 0; c < 3; ++c) {
        std::int32_t* plane = planes.data() + pixels * c;
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = buffer + static_cast<std::size_t>(y) * width * 4 + 1 + c;
            std::int32_t* outRow = plane + static_cast<std::size_t>(y) * width;
            blurLine([row](int i) { return static_cast<std::int64_t>(row[i * 4]); },
                     [outRow](int i, std::uint8_t v) { outRow[i] = v; }, width, radius, divide);
        }
    }

    // Column pass: reads the planes, writes the colour bytes.
    for (int c = 0; c < 3; ++c) {
        const std::int32_t* plane = planes.data() + pixels * c;
        for (int x = 0; x < width; ++x) {
            const std::int32_t* column = plane + x;
            unsigned char* outColumn = buffer + static_cast<std::size_t>(x) * 4 + 1 + c;
            const std::size_t rowStride = static_cast<std::size_t>(width);
            blurLine(
                [column, rowStride](int i) { return static_cast<std::int64_t>(column[i * rowStride]); },
                [outColumn, rowStride](int i, std::uint8_t v) { outColumn[i * rowStride * 4] = v; },
                height, radius, divide);
        }
    }
}

}  // namespace SFDSP
