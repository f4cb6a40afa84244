#include "engine/flow/VideoPlugin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <unistd.h>
#include <vector>

namespace {

// The decoder libraries behind OpenCV (FFmpeg, GStreamer) print their own warnings straight to
// standard error; the tool promises one line of its own. While a video is read, standard error
// points at /dev/null; the plugin's failures come back as the tool's message.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

extern "C" int nuvatgif_video_burst(const char* path, int count, double duration, NuvatgifVideoFrameFn onFrame,
                                    void* context, char* error, std::size_t errorSize) {
    auto failWith = [&](const char* message) {
        std::snprintf(error, errorSize, "%s", message);
        return -1;
    };
    if (count < 2 || !(duration > 0)) return failWith("a burst needs at least 2 frames over a positive time");
    ::setenv("OPENCV_FFMPEG_LOGLEVEL", "-8", 0);  // quiet, unless the user asks otherwise
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    QuietStandardError quiet;
    cv::VideoCapture capture;
    try {
        capture.open(path, cv::CAP_ANY);
    } catch (const cv::Exception&) {
    }
    if (!capture.isOpened()) return failWith("not a readable video");

    const double fps = capture.get(cv::CAP_PROP_FPS);
    const double frameCount = capture.get(cv::CAP_PROP_FRAME_COUNT);
    double span = duration;
    if (fps > 0 && frameCount > 1) span = std::min(span, (frameCount - 1) / fps);
    std::vector<double> wanted(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) wanted[static_cast<std::size_t>(i)] = span * i / (count - 1);

    // Sequential reading (seeking is unreliable across containers): each wanted time takes the
    // first frame at or after it.
    std::size_t delivered = 0;
    cv::Mat frame, bgr;
    int index = 0;
    try {
        while (delivered < wanted.size() && capture.read(frame)) {
            const double t = fps > 0 ? index / fps : capture.get(cv::CAP_PROP_POS_MSEC) / 1000.0;
            ++index;
            if (t + 1e-6 < wanted[delivered]) continue;
            if (frame.channels() == 3) bgr = frame;
            else if (frame.channels() == 1) cv::cvtColor(frame, bgr, cv::COLOR_GRAY2BGR);
            else if (frame.channels() == 4) cv::cvtColor(frame, bgr, cv::COLOR_BGRA2BGR);
            else return failWith("unsupported video frame format");
            if (bgr.depth() != CV_8U) return failWith("unsupported video frame format");
            while (delivered < wanted.size() && t + 1e-6 >= wanted[delivered]) {
                onFrame(context, bgr.data, bgr.cols, bgr.rows, bgr.step);
                ++delivered;
            }
        }
    } catch (const cv::Exception&) {
        return failWith("damaged video");
    }
    if (delivered == 0) return failWith("video has no frames");
    return static_cast<int>(delivered);
}
