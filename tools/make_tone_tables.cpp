// nuvatgif-make_tone_tables: writes engine/effects/ToneTables.cpp, the 44 constant 256-entry
// tone tables of the effect catalogue.
//
// Every table is known exactly at the inputs 0, 16, 32, ..., 240 and 255. Between those samples
// the values come from a monotone piecewise-cubic Hermite curve (Fritsch-Carlson slopes with the
// weighted harmonic mean of the neighbouring secants), so each table passes exactly through its
// samples, never overshoots them, and keeps the local dips the samples themselves contain.
//
// Usage: nuvatgif-make_tone_tables OUTPUT.cpp
//   (from the repository root: BUILD_DIR/tools/nuvatgif-make_tone_tables engine/effects/ToneTables.cpp)

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 17;
constexpr std::array<int, kSamples> kInputs = {0, 16, 32, 48, 64, 80, 96, 112, 128,
                                               144, 160, 176, 192, 208, 224, 240, 255};

struct Samples {
    const char* name;        // C++ identifier suffix: kTone<name>
    const char* description;  // what the table is for
    std::array<int, kSamples> values;
};

// The sampled values of every table; a table shared by two channels ("HeiBai R,G") is one table.
const Samples kTables[] = {
    {"BaoLiLaiPre", "BaoLiLai pre", {2, 2, 22, 42, 63, 84, 105, 125, 146, 165, 183, 199, 213, 227, 239, 251, 255}},
    {"LomoPost", "Lomo post", {0, 36, 68, 94, 116, 133, 147, 158, 169, 179, 190, 200, 211, 222, 234, 245, 255}},
    {"ElegantR", "Elegant R", {7, 23, 38, 53, 68, 83, 98, 113, 128, 144, 159, 174, 189, 204, 219, 234, 249}},
    {"ElegantG", "Elegant G", {20, 34, 47, 59, 73, 86, 99, 112, 124, 138, 151, 164, 177, 190, 198, 198, 198}},
    {"ElegantB", "Elegant B", {42, 53, 62, 72, 81, 92, 101, 111, 121, 131, 141, 150, 160, 170, 180, 190, 199}},
    {"HeiBaiRG", "HeiBai R,G", {0, 0, 0, 35, 65, 96, 129, 156, 180, 200, 216, 229, 237, 244, 249, 253, 255}},
    {"HeiBaiB", "HeiBai B", {0, 0, 0, 6, 36, 66, 100, 132, 160, 185, 206, 223, 234, 242, 248, 253, 255}},
    {"FilmR", "Film R", {19, 22, 30, 42, 59, 78, 99, 121, 144, 165, 186, 204, 221, 235, 245, 252, 255}},
    {"FilmG", "Film G", {37, 40, 47, 59, 73, 91, 111, 131, 151, 171, 190, 208, 222, 236, 245, 252, 255}},
    {"FilmB", "Film B", {51, 52, 60, 68, 81, 95, 112, 130, 149, 169, 188, 204, 220, 235, 245, 251, 255}},
    {"OldJapanesePass1", "OldJapanese pass1 RGB", {0, 22, 43, 63, 83, 102, 120, 137, 153, 169, 184, 198, 211, 223, 235, 246, 255}},
    {"OldJapaneseR", "OldJapanese R", {25, 33, 43, 54, 68, 86, 104, 125, 147, 167, 186, 201, 214, 223, 228, 232, 235}},
    {"OldJapaneseG", "OldJapanese G", {25, 32, 44, 64, 83, 98, 113, 131, 147, 165, 182, 195, 212, 228, 237, 244, 249}},
    {"OldJapaneseB", "OldJapanese B", {105, 107, 111, 120, 137, 149, 163, 179, 194, 210, 224, 236, 247, 254, 255, 255, 255}},
    {"JapaneseR", "Japanese R", {22, 30, 39, 53, 71, 91, 105, 122, 131, 139, 150, 159, 165, 173, 181, 188, 196}},
    {"JapaneseG", "Japanese G", {10, 18, 36, 62, 85, 105, 118, 130, 140, 149, 159, 168, 181, 191, 203, 215, 224}},
    {"JapaneseB", "Japanese B", {0, 1, 6, 21, 54, 85, 108, 126, 141, 155, 168, 185, 201, 219, 236, 244, 246}},
    {"XiaoQingXinR", "XiaoQingXin R", {40, 40, 49, 82, 109, 136, 157, 170, 181, 191, 197, 199, 204, 205, 204, 204, 204}},
    {"XiaoQingXinG", "XiaoQingXin G", {61, 61, 69, 105, 136, 158, 174, 187, 196, 204, 209, 212, 215, 216, 216, 216, 216}},
    {"XiaoQingXinB", "XiaoQingXin B", {1, 1, 2, 19, 46, 78, 109, 138, 162, 181, 192, 199, 204, 207, 209, 209, 209}},
    {"FanHuang2R", "FanHuang2 R", {35, 49, 65, 77, 91, 105, 118, 133, 146, 161, 172, 187, 199, 214, 228, 240, 252}},
    {"FanHuang2G", "FanHuang2 G", {0, 15, 32, 44, 59, 75, 90, 106, 120, 135, 150, 165, 179, 195, 210, 225, 238}},
    {"FanHuang2B", "FanHuang2 B", {20, 31, 43, 53, 64, 75, 86, 97, 107, 120, 129, 141, 152, 162, 172, 184, 191}},
    {"LanDiaoR", "LanDiao R", {0, 40, 77, 108, 136, 159, 179, 195, 209, 220, 230, 237, 242, 247, 250, 252, 255}},
    {"LanDiaoG", "LanDiao G", {0, 33, 64, 91, 116, 138, 157, 174, 190, 203, 214, 224, 232, 239, 245, 250, 255}},
    {"LanDiaoB", "LanDiao B", {0, 35, 68, 98, 126, 149, 170, 189, 205, 218, 229, 237, 244, 249, 252, 254, 254}},
    {"ShenLanLeiYuR", "ShenLanLeiYu R", {0, 9, 26, 45, 68, 90, 113, 134, 155, 173, 190, 205, 217, 229, 240, 247, 253}},
    {"ShenLanLeiYuG", "ShenLanLeiYu G", {5, 22, 43, 66, 88, 109, 131, 151, 171, 186, 200, 214, 224, 234, 242, 248, 253}},
    {"ShenLanLeiYuB", "ShenLanLeiYu B", {34, 61, 86, 108, 128, 147, 166, 180, 195, 206, 217, 227, 234, 242, 246, 250, 252}},
    {"BingLingR", "BingLing R", {0, 18, 37, 56, 74, 91, 109, 125, 142, 158, 173, 188, 202, 216, 230, 243, 255}},
    {"BingLingG", "BingLing G", {0, 25, 49, 72, 94, 114, 133, 151, 168, 183, 197, 210, 222, 232, 241, 249, 255}},
    {"BingLingB", "BingLing B", {0, 29, 56, 82, 106, 128, 148, 167, 184, 199, 212, 224, 234, 242, 248, 253, 255}},
    {"FenNenXiPre", "FenNenXi pre RGB", {0, 22, 43, 64, 83, 102, 120, 137, 154, 169, 184, 198, 211, 223, 235, 246, 255}},
    {"FenNenXiPostG", "FenNenXi post G", {0, 0, 0, 7, 21, 39, 61, 85, 108, 132, 155, 175, 193, 210, 226, 241, 255}},
    {"FenNenXiPostRB", "FenNenXi post R,B", {0, 0, 1, 12, 28, 47, 68, 91, 115, 137, 158, 177, 196, 212, 227, 241, 255}},
    {"LiangHongR", "LiangHong R", {0, 6, 36, 64, 90, 116, 137, 158, 176, 192, 205, 218, 230, 242, 252, 255, 255}},
    {"LiangHongGB", "LiangHong G,B", {0, 2, 26, 50, 73, 96, 117, 137, 156, 174, 190, 205, 219, 233, 247, 255, 255}},
    {"RetroR", "Retro R", {0, 5, 18, 35, 55, 79, 101, 126, 149, 170, 191, 209, 225, 236, 246, 251, 254}},
    {"RetroG", "Retro G", {20, 33, 46, 61, 75, 92, 107, 123, 138, 153, 167, 180, 193, 205, 216, 226, 235}},
    {"RetroB", "Retro B", {63, 72, 80, 88, 96, 104, 112, 121, 129, 137, 145, 153, 161, 169, 177, 185, 192}},
    {"FanZhuanSeR", "FanZhuanSe R", {0, 0, 0, 4, 20, 47, 85, 124, 164, 196, 222, 241, 250, 254, 255, 255, 255}},
    {"FanZhuanSeG", "FanZhuanSe G", {0, 0, 0, 5, 20, 48, 85, 124, 163, 197, 222, 241, 250, 255, 255, 255, 255}},
    {"FanZhuanSeB", "FanZhuanSe B", {24, 24, 28, 54, 74, 92, 109, 126, 142, 157, 170, 187, 200, 215, 229, 229, 229}},
    {"CartoonBlurred", "Cartoon blurred RGB", {0, 1, 4, 7, 12, 18, 25, 32, 40, 49, 58, 68, 79, 90, 102, 115, 128}},
};

// Monotone cubic Hermite interpolation through the samples, evaluated at 0..255, rounded to the
// nearest integer and clamped to a byte.
std::array<int, 256> interpolate(const std::array<int, kSamples>& y) {
    constexpr int n = kSamples;
    double h[n - 1], d[n - 1], m[n];
    for (int k = 0; k < n - 1; ++k) {
        h[k] = kInputs[k + 1] - kInputs[k];
        d[k] = (y[k + 1] - y[k]) / h[k];
    }
    // Interior slopes: zero at a local extremum or flat neighbour, otherwise the weighted
    // harmonic mean of the two secants (never steeper than three times the smaller one, which
    // keeps every segment monotone).
    for (int k = 1; k < n - 1; ++k) {
        if (d[k - 1] * d[k] <= 0.0) {
            m[k] = 0.0;
        } else {
            double w1 = 2.0 * h[k] + h[k - 1];
            double w2 = h[k] + 2.0 * h[k - 1];
            m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
        }
    }
    // End slopes: the one-sided three-point estimate, limited so the end segment stays monotone.
    auto endSlope = [](double h0, double h1, double d0, double d1) {
        double s = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
        if (s * d0 <= 0.0) return 0.0;
        if (d0 * d1 <= 0.0 && std::fabs(s) > 3.0 * std::fabs(d0)) return 3.0 * d0;
        return s;
    };
    m[0] = endSlope(h[0], h[1], d[0], d[1]);
    m[n - 1] = endSlope(h[n - 2], h[n - 3], d[n - 2], d[n - 3]);

    std::array<int, 256> out{};
    for (int k = 0; k < n - 1; ++k) {
        int x0 = kInputs[k], x1 = kInputs[k + 1];
        for (int x = x0; x <= x1; ++x) {
            double t = (x - x0) / h[k];
            double t2 = t * t, t3 = t2 * t;
            double v = (2 * t3 - 3 * t2 + 1) * y[k] + (t3 - 2 * t2 + t) * h[k] * m[k] +
                       (-2 * t3 + 3 * t2) * y[k + 1] + (t3 - t2) * h[k] * m[k + 1];
            int r = static_cast<int>(std::lround(v));
            out[x] = std::clamp(r, 0, 255);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::string text;
    text += "// Generated by tools/make_tone_tables.cpp -- do not edit by hand.\n";
    text += "// Regenerate from the repository root:\n";
    text += "//   BUILD_DIR/tools/nuvatgif-make_tone_tables engine/effects/ToneTables.cpp\n";
    text += "// Each table holds its sampled values exactly at 0, 16, ..., 240, 255 and a monotone cubic\n";
    text += "// interpolation between them.\n\n";
    text += "#include \"engine/effects/ToneTables.h\"\n\n";
    text += "namespace nv::tone {\n";
    for (const auto& t : kTables) {
        auto values = interpolate(t.values);
        for (int k = 0; k < kSamples; ++k) {
            if (values[kInputs[k]] != t.values[k]) {
                std::fprintf(stderr, "internal error: %s misses its sample at %d\n", t.name, kInputs[k]);
                return 1;
            }
        }
        text += "\n// ";
        text += t.description;
        text += "\nconst std::uint8_t kTone";
        text += t.name;
        text += "[256] = {";
        for (int i = 0; i < 256; ++i) {
            if (i % 16 == 0) text += "\n   ";
            text += " " + std::to_string(values[i]) + ",";
        }
        text += "\n};\n";
    }
    text += "\nconst NamedToneTable kAllToneTables[kToneTableCount] = {\n";
    for (const auto& t : kTables) {
        text += "    {\"";
        text += t.description;
        text += "\", kTone";
        text += t.name;
        text += "},\n";
    }
    text += "};\n\n}  // namespace nv::tone\n";

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot open for writing\n", argv[1]);
        return 1;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: write failed\n", argv[1]);
        return 1;
    }
    std::printf("wrote %zu tables to %s\n", sizeof(kTables) / sizeof(kTables[0]), argv[1]);
    return 0;
}
