// nuvatgif-icon-sizes: writes the application icon at the sizes of the desktop icon theme.
//
//   nuvatgif-icon-sizes SOURCE.png OUTDIR SIZE...
//
// Writes OUTDIR/SIZExSIZE/apps/nuvatgif.png for every SIZE (the hicolor theme layout). The
// source is shrunk by area averaging on premultiplied colour, so the transparent corners do not
// darken or tint the edge pixels.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace fs = std::filesystem;

namespace {

// The picture as four-channel floats with the colours multiplied by alpha (0..1).
cv::Mat premultiplied(const cv::Mat& bgra) {
    cv::Mat f;
    bgra.convertTo(f, CV_32FC4, 1.0 / 255.0);
    std::vector<cv::Mat> ch;
    cv::split(f, ch);
    for (int c = 0; c < 3; ++c) ch[c] = ch[c].mul(ch[3]);
    cv::merge(ch, f);
    return f;
}

cv::Mat unpremultiplied(const cv::Mat& f) {
    std::vector<cv::Mat> ch;
    cv::split(f, ch);
    cv::Mat alpha = cv::max(ch[3], 1e-6);
    for (int c = 0; c < 3; ++c) ch[c] = ch[c] / alpha;
    cv::Mat merged, out;
    cv::merge(ch, merged);
    merged.convertTo(out, CV_8UC4, 255.0);
    return out;
}

bool parseSize(const char* text, int& size) {
    try {
        std::size_t used = 0;
        size = std::stoi(text, &used);
        return used == std::string(text).size() && size >= 8 && size <= 1024;
    } catch (...) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: nuvatgif-icon-sizes SOURCE.png OUTDIR SIZE...\n");
        return 2;
    }
    const cv::Mat source = cv::imread(argv[1], cv::IMREAD_UNCHANGED);
    if (source.empty() || source.channels() != 4 || source.depth() != CV_8U) {
        std::fprintf(stderr, "nuvatgif-icon-sizes: %s: not an 8-bit RGBA PNG\n", argv[1]);
        return 1;
    }
    const cv::Mat work = premultiplied(source);
    for (int i = 3; i < argc; ++i) {
        int size = 0;
        if (!parseSize(argv[i], size)) {
            std::fprintf(stderr, "nuvatgif-icon-sizes: bad size '%s'\n", argv[i]);
            return 2;
        }
        const std::string name = std::to_string(size);
        const fs::path folder = fs::path(argv[2]) / (name + "x" + name) / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        cv::Mat scaled;
        cv::resize(work, scaled, cv::Size(size, size), 0, 0, size < source.cols ? cv::INTER_AREA : cv::INTER_CUBIC);
        const fs::path out = folder / "nuvatgif.png";
        if (ec || !cv::imwrite(out.string(), unpremultiplied(scaled))) {
            std::fprintf(stderr, "nuvatgif-icon-sizes: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
