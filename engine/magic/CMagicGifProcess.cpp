/*
 * Aligns a run of frames to a chosen still frame, and later blends the aligned frames over that
 * still through a mask. MoveImagesArray checks the frames and measures each frame's shift against
 * the still by phase correlation, using a second thread when useful. It then writes every frame,
 * shifted onto white where needed, to an index-named temporary file.
 * GetResultChangedImagesWithIndex reads those files back, builds a blurred binary mask in the
 * still's alpha byte, and blends each frame over the still through it. Progress goes to the
 * delegate, and 100 closes every run, early exits included.
 */
#include "engine/magic/CMagicGifProcess.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <sys/stat.h>

#include <opencv2/imgproc.hpp>

#include "engine/core/AppHome.h"
#include "engine/core/Log.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/frame/DrawingContext.h"
#include "engine/frame/MatConvert.h"
#include "engine/core/FrameFile.h"
#include "engine/magic/PhaseCorrelator.h"

namespace fs = std::filesystem;

CMagicGifProcess::CMagicGifProcess() : tempFolder_(nv::AppHome::resolve().tmp()) {}

CMagicGifProcess::CMagicGifProcess(fs::path tempFolder) : tempFolder_(std::move(tempFolder)) {}

// Index 3 gives "3.magifgiftemp" inside `folder`. The 32-byte buffer holds any int.
fs::path CMagicGifProcess::tempFilePath(const fs::path& folder, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "%d.magifgiftemp", index);
    return folder / name;
}

void CMagicGifProcess::sendMessage(int percent) {
    if (delegate_) delegate_->finishPercent(percent);
}

void CMagicGifProcess::CVMat(const nv::Image& image, cv::Mat& matrix) {
    if (image.isNull()) {
        matrix.release();
        return;
    }
    const cv::Mat argb = nv::argbMatConstView(image);
    // The RGBX layout lets Run convert to grey with the RGBA rule, which reads the first three
    // places as R, G and B and ignores the fourth.
    matrix.create(argb.rows, argb.cols, CV_8UC4);
    // A R G B -> R G B X (the alpha byte lands in the unused fourth place).
    const int fromTo[] = {1, 0, 2, 1, 3, 2, 0, 3};
    cv::mixChannels(&argb, 1, &matrix, 1, fromTo, 4);
}

cv::Mat CMagicGifProcess::CVMat(const nv::Image& image) {
    cv::Mat rgbx;
    CVMat(image, rgbx);
    return rgbx;
}

// The offset is the measured displacement negated and rounded to whole pixels. For example, a
// displacement of (2.5, -1.4) gives the offset (-3, 1).
cv::Point2f CMagicGifProcess::offsetForDisplacement(cv::Point2d d) {
    // std::round rounds halves away from zero; adding 0 turns -0 into 0.
    return cv::Point2f(static_cast<float>(-std::round(d.x) + 0.0), static_cast<float>(-std::round(d.y) + 0.0));
}

cv::Point2f Run(const cv::Mat& stillMatrix, const cv::Mat& frameMatrix) {
    // Frames of another layout or size, or thinner than the two samples a window needs, have no
    // measurable shift.
    if (stillMatrix.type() != CV_8UC4 || frameMatrix.type() != CV_8UC4 || frameMatrix.size() != stillMatrix.size() ||
        stillMatrix.rows < 2 || stillMatrix.cols < 2)
        return cv::Point2f(0, 0);
    cv::Mat stillGrey, frameGrey, still64, frame64, window;
    cv::cvtColor(stillMatrix, stillGrey, cv::COLOR_RGBA2GRAY);
    cv::cvtColor(frameMatrix, frameGrey, cv::COLOR_RGBA2GRAY);
    stillGrey.convertTo(still64, CV_64F, 1, 0);
    frameGrey.convertTo(frame64, CV_64F, 1, 0);
    // The Hanning window tapers both images towards their edges, so the borders, which phase
    // correlation treats as wrapping around, do not dominate the correlation peak.
    cv::createHanningWindow(window, still64.size(), CV_64F);
    const cv::Point2d d = cv::phaseCorrelate(still64, frame64, window);
    return CMagicGifProcess::offsetForDisplacement(d);
}

cv::Point2f CMagicGifProcess::GetMovedLenImage2(const cv::Mat& stillMatrix, const nv::Image& frame) {
    return Run(stillMatrix, CVMat(frame));
}

namespace {

// Opaque white, then the picture with its top-left corner at `point` (context of its size).
void drawMovedOnWhite(nv::DrawingContext& context, const nv::Image& image, cv::Point2f point) {
    // The fill covers the whole context, so any strip the shifted picture leaves uncovered comes
    // out opaque white.
    context.fill(255, 255, 255, 255);
    context.drawImage(image, nv::RectF{point.x, point.y, static_cast<float>(image.width()),
                                       static_cast<float>(image.height())});
}

// Intermediate progress stays below 100 so that 100 is only ever the final message.
int progressBelowEnd(int value) { return std::min(value, 99); }

// Writes one line in the form "index=x,y", for example "4=-3.000000,1.000000".
void logOffset(int index, cv::Point2f offset) {
    char line[96];
    std::snprintf(line, sizeof line, "%d=%f,%f", index, offset.x, offset.y);
    nv::logDebug(line);
}

nv::Status ensureFolder(const fs::path& folder) {
    if (folder.empty()) return nv::Status::failure("no temporary folder");
    std::error_code ec;
    // An existing folder is accepted as it is and keeps its permissions. Only a folder this call
    // created is set to owner-only access.
    if (fs::is_directory(folder, ec)) return {};
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) return nv::Status::failure(folder.string() + ": cannot create folder");
    ::chmod(folder.c_str(), 0700);
    return {};
}

}  // namespace

// Returns a new image of the same size as the input. A null input, or a context that cannot be
// made, gives a null image.
nv::Image CMagicGifProcess::GetMoveImage(const nv::Image& image, cv::Point2f point) {
    if (image.isNull()) return nv::Image();
    nv::DrawingContext context(image.width(), image.height());
    if (context.isNull()) return nv::Image();
    drawMovedOnWhite(context, image, point);
    return nv::Image(context.takeBuffer());
}

// Runs three steps in order: check, measure, then write. Every return path sends 100 first.
// Writing is skipped if a stop came during measuring, and a stop outranks write errors. `p`
// carries the progress reached while measuring into the writing step.
nv::Result<std::vector<cv::Point2f>> CMagicGifProcess::MoveImagesArray(const std::vector<nv::Image>& frames,
                                                                       int maskIndex) {
    using R = nv::Result<std::vector<cv::Point2f>>;
    if (nv::Status s = checkAlignable(frames, maskIndex); !s) {
        sendMessage(100);
        return R::failure(s.error());
    }
    int p = 0;
    auto offsets = measureOffsets(frames, maskIndex, p);
    if (!offsets) {
        sendMessage(100);
        return offsets;
    }
    const std::string writeErrors = stopRequested() ? std::string() : writeAlignedFrames(frames, *offsets, p);
    sendMessage(100);
    if (stopRequested()) return R::failure(nv::ErrorCode::Cancelled, "alignment cancelled");
    if (!writeErrors.empty()) return R::failure(writeErrors);
    return offsets;
}

nv::Status CMagicGifProcess::checkAlignable(const std::vector<nv::Image>& frames, int maskIndex) const {
    const int n = static_cast<int>(frames.size());
    if (n == 0) return nv::Status::failure("no frames to align");
    if (maskIndex < 0 || maskIndex >= n) return nv::Status::failure("still frame index out of range");
    const nv::Image& still = frames[static_cast<std::size_t>(maskIndex)];
    for (int i = 0; i < n; ++i) {
        const nv::Image& f = frames[static_cast<std::size_t>(i)];
        if (f.isNull()) return nv::Status::failure("frame " + std::to_string(i) + " is missing");
        if (f.width() != still.width() || f.height() != still.height())
            return nv::Status::failure("frame " + std::to_string(i) + " is not the still frame's size");
    }
    // Checking also creates the temporary folder when it is missing, so a successful check leaves
    // a folder ready for writing.
    return ensureFolder(tempFolder_);
}

nv::Result<std::vector<cv::Point2f>> CMagicGifProcess::measureOffsets(const std::vector<nv::Image>& frames,
                                                                      int maskIndex, int& p) {
    using R = nv::Result<std::vector<cv::Point2f>>;
    const int n = static_cast<int>(frames.size());
    std::vector<cv::Point2f> offsets(static_cast<std::size_t>(n), cv::Point2f(0, 0));
    // Progress step per frame. For n = 4, s = (100 - 4) / 5 = 19, so measuring reaches 76 and
    // writing adds 1 + i on top. From 50 frames on, s is 0.
    const int s = (100 - n) / (n + 1);

    // Offsets are measured, logged and reported in this order: the frames before the still
    // frame downwards, then the still frame (no measurement) and the frames after it upwards.
    std::vector<int> sequence;
    // For n = 5 and maskIndex = 2, the sequence is 1, 0, 2, 3, 4.
    for (int i = maskIndex - 1; i >= 0; --i) sequence.push_back(i);
    for (int i = maskIndex; i < n; ++i) sequence.push_back(i);
    const int total = static_cast<int>(sequence.size());

    // The still frame's grey spectrum and the window are the same for every frame. Frames are
    // independent of each other, so a second thread measures some of them; the calling thread
    // still sends every log line and progress value itself, in the order above.
    nv::magic::PhaseCorrelator correlator(CVMat(frames[static_cast<std::size_t>(maskIndex)]));
    // One flag per frame. Whichever thread measured the frame sets its flag with release, and the
    // reader loads it with acquire, so the offset written before the flag is visible to the
    // reader.
    std::unique_ptr<std::atomic<bool>[]> ready(new std::atomic<bool>[static_cast<std::size_t>(n)]);
    for (int i = 0; i < n; ++i) ready[i].store(false);
    // Shared work counter. Each fetch_add hands one position of `sequence` to exactly one thread,
    // and a position taken is never handed out again.
    std::atomic<int> next{0};
    // Each thread passes in its own correlator and scratch matrix. The still frame is not
    // measured: its offset stays (0, 0), and only its flag is set.
    auto measure = [&](nv::magic::PhaseCorrelator& c, cv::Mat& matrix, int i) {
        if (i != maskIndex) {
            CVMat(frames[i], matrix);
            offsets[i] = c.offsetOf(matrix);
        }
        ready[i].store(true, std::memory_order_release);
    };
    int reported = 0;
    // Reports strictly in sequence order and stops at the first position not yet ready. A frame
    // the helper finishes early therefore waits until every frame before it has been reported. The
    // files of the still frame and of the frames after it are removed here.
    auto reportReady = [&]() {
        while (reported < total && ready[sequence[reported]].load(std::memory_order_acquire)) {
            const int i = sequence[reported++];
            if (i >= maskIndex) CGifPublicClass::RemoveFile(tempFilePath(tempFolder_, i));
            if (i != maskIndex) logOffset(i, offsets[i]);
            p += s;
            sendMessage(progressBelowEnd(p));
        }
    };

    std::thread helper;
    // Joins the helper on every way out, including exceptions other than cv::Exception. Destroying
    // a joinable std::thread calls std::terminate, and the helper refers to locals of this
    // function.
    struct JoinOnExit {
        std::thread& t;
        ~JoinOnExit() {
            if (t.joinable()) t.join();
        }
    } joinOnExit{helper};
    // The helper is used only for at least four entries and more than one hardware thread. If
    // hardware_concurrency reports 0 (unknown), it is not used.
    if (total >= 4 && std::thread::hardware_concurrency() > 1) {
        helper = std::thread([&, second = nv::magic::PhaseCorrelator::sharingStillWith(correlator)]() mutable {
            try {
                cv::Mat matrix;
                for (int k; (k = next.fetch_add(1)) < total;) measure(second, matrix, sequence[k]);
            } catch (...) {
                // Whatever this thread could not measure, the calling thread measures below.
            }
        });
    }
    try {
        cv::Mat matrix;
        for (int k; (k = next.fetch_add(1)) < total;) {
            measure(correlator, matrix, sequence[k]);
            reportReady();
            // Setting `next` to `total` stops the helper after its current frame. It is joined
            // before returning because it still writes into `offsets` and `ready`.
            if (stopRequested()) {
                next.store(total);
                if (helper.joinable()) helper.join();
                return offsets;  // the caller sees the stop
            }
        }
        if (helper.joinable()) helper.join();
        // Measures here whatever the helper left unready, then reports the rest.
        for (int i : sequence)
            if (!ready[i].load(std::memory_order_acquire)) measure(correlator, matrix, i);
        reportReady();
    } catch (const cv::Exception& e) {
        // Stops and joins the helper before the failure result is built, so the helper no longer
        // touches `offsets`.
        next.store(total);
        if (helper.joinable()) helper.join();
        return R::failure(std::string("alignment failed: ") + e.what());
    }
    return offsets;
}

std::string CMagicGifProcess::writeAlignedFrames(const std::vector<nv::Image>& frames,
                                                 const std::vector<cv::Point2f>& offsets, int p) {
    // Each frame's pixels as the still frame's W x H ARGB bytes: moved frames are drawn on white
    // (GetMoveImage) into one reused surface, the others are written from their own bytes,
    // which is what drawing them at (0, 0) gives (GetARGBFromUIImage). The first failure is
    // returned; the run carries on past it.
    const int n = static_cast<int>(frames.size());
    // checkAlignable has made every frame the still frame's size, so the first frame's size fits
    // all of them.
    const int W = frames.front().width(), H = frames.front().height();
    nv::DrawingContext moved(W, H);
    std::string writeErrors;
    for (int i = 0; i < n; ++i) {
        const nv::Image& frame = frames[i];
        const std::uint8_t* pixels = frame.argb();
        // A zero offset uses the frame's own bytes without redrawing. `moved` is reused, so its
        // bytes are written out before the next frame draws over them.
        if (offsets[i].x != 0 || offsets[i].y != 0) {
            drawMovedOnWhite(moved, frame, offsets[i]);
            pixels = moved.data();
        }
        const fs::path path = tempFilePath(tempFolder_, i);
        CGifPublicClass::RemoveFile(path);
        if (auto written = nv::writeFrameFile(path, W, H, pixels); !written) {
            nv::logWarning(written.error());
            if (writeErrors.empty()) writeErrors = written.error();
        }
        sendMessage(progressBelowEnd(p + 1 + i));
        // A stop ends the loop after the current frame is written, so later frames get no new
        // file.
        if (stopRequested()) break;
    }
    return writeErrors;
}

// ---- compositing --------------------------------------------------------------------------

cv::Mat CMagicGifProcess::CreateIplImageFromUIImage(const nv::Image& image) {
    if (image.isNull()) return cv::Mat();
    const cv::Mat argb = nv::argbMatConstView(image);
    cv::Mat bgr(argb.rows, argb.cols, CV_8UC3);
    // Moves B, G and R from ARGB places 3, 2 and 1 into BGR places 0, 1 and 2. Alpha is dropped.
    const int fromTo[] = {3, 0, 2, 1, 1, 2};
    cv::mixChannels(&argb, 1, &bgr, 1, fromTo, 3);
    return bgr;
}

nv::Image CMagicGifProcess::UIImageFromIplImage(const cv::Mat& matrix) {
    // Accepts only 2-D matrices with three 8-bit channels. Each output pixel gets an opaque alpha
    // of 255.
    if (matrix.empty() || matrix.type() != CV_8UC3 || matrix.dims != 2) return nv::Image();
    char line[160];
    std::snprintf(line, sizeof line, "IplImage (%d, %d) %d bits by %d channels, %d bytes/row %s", matrix.cols,
                  matrix.rows, 8, matrix.channels(), static_cast<int>(matrix.step[0]), "BGR");
    nv::logDebug(line);
    nv::PixelBuffer out(matrix.cols, matrix.rows);
    if (out.isNull()) return nv::Image();
    for (int y = 0; y < matrix.rows; ++y) {
        const std::uint8_t* s = matrix.ptr<std::uint8_t>(y);
        std::uint8_t* d = out.pixel(0, y);
        for (int x = 0; x < matrix.cols; ++x, s += 3, d += 4) {
            d[0] = 255;
            d[1] = s[0];
            d[2] = s[1];
            d[3] = s[2];
        }
    }
    return nv::Image(std::move(out));
}

nv::PixelBuffer CMagicGifProcess::GaussData(const unsigned char* argb, nv::SizeF size, int radius) {
    const nv::Image image = CGifPublicClass::GetUIImageFromARGB(argb, size);
    if (image.isNull()) return nv::PixelBuffer();
    const cv::Mat bgr = CreateIplImageFromUIImage(image);
    cv::Mat smoothed = bgr.clone();
    // An odd radius is used as it is, and an even one drops by one: 10 gives a 9 x 9 kernel. A
    // sigma of 0 lets OpenCV derive the spread from the kernel size, and replicated borders avoid
    // darkening at the edges.
    const int k = (radius % 2 != 0) ? radius : radius - 1;
    // A kernel below 1 pixel has no blur to do; the copy is returned as it is.
    if (k >= 1) cv::GaussianBlur(smoothed, smoothed, cv::Size(k, k), 0, 0, cv::BORDER_REPLICATE);
    return CGifPublicClass::GetARGBFromUIImage(UIImageFromIplImage(smoothed));
}

// Returns the blended frames in index order. Every failure, and a stop, sends 100 and returns
// nullopt. `frameIndices`, when given, receives the frame number of each returned image.
std::optional<std::vector<nv::Image>> CMagicGifProcess::GetResultChangedImagesWithIndex(
    int stillIndex, int count, const nv::Image& mask, std::vector<int>* frameIndices) {
    if (frameIndices) frameIndices->clear();
    count = std::max(count, 0);
    auto nothing = [&]() -> std::optional<std::vector<nv::Image>> {
        sendMessage(100);
        return std::nullopt;
    };
    if (mask.isNull()) return nothing();

    auto stillRead = nv::readFrameFile(tempFilePath(tempFolder_, stillIndex));
    if (!stillRead) {
        nv::logWarning(stillRead.error());
        return nothing();
    }
    nv::PixelBuffer still = std::move(*stillRead);
    const int W = still.width, H = still.height;
    if (mask.width() != W || mask.height() != H) {
        nv::logWarning("mask size differs from the aligned frames");
        return nothing();
    }

    const std::size_t pixels = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    {
        nv::PixelBuffer maskBuffer = CGifPublicClass::GetARGBFromUIImage(mask);
        if (maskBuffer.isNull()) return nothing();
        std::uint8_t* mp = maskBuffer.data();
        std::uint8_t* sp = still.data();
        for (std::size_t i = 0; i < pixels; ++i, mp += 4, sp += 4) {
            // A mask pixel counts as selected when its alpha is 128 or more. It becomes 255 or 0,
            // and is written as grey into the mask buffer so the blur softens its edges.
            const std::uint8_t v = (mp[0] & 0x80) ? 255 : 0;
            sp[0] = v;
            mp[0] = 255;
            mp[1] = mp[2] = mp[3] = v;
        }
        nv::PixelBuffer blurred =
            GaussData(maskBuffer.data(), nv::SizeF{static_cast<float>(W), static_cast<float>(H)}, 10);
        if (blurred.isNull()) return nothing();
        const std::uint8_t* bp = blurred.data();
        sp = still.data();
        // The blurred grey value (green channel) becomes the still's alpha byte. That byte is the
        // per-pixel blend weight used for every frame below.
        for (std::size_t i = 0; i < pixels; ++i, bp += 4, sp += 4) sp[0] = bp[1];
    }
    sendMessage(10);

    std::vector<nv::Image> out;
    // Progress step per frame. For count = 4, t = 18, so progress runs from 10 to 82 before the
    // final 100.
    const int t = 90 / (count + 1);
    int p = 10;
    for (int o = 0; o < count; ++o) {
        if (stopRequested()) {
            sendMessage(100);
            return std::nullopt;
        }
        const fs::path path = tempFilePath(tempFolder_, o);
        // A missing file advances progress but adds no image. If file 1 is missing, the output
        // holds frames 0, 2 and 3, and frameIndices is {0, 2, 3}. A file that exists but fails to
        // read is logged and skipped.
        if (!CGifPublicClass::isExistsFile(path)) {
            p += t;
            sendMessage(progressBelowEnd(p));
            continue;
        }
        auto frameRead = nv::readFrameFile(path, W, H);
        if (!frameRead) {
            nv::logWarning(frameRead.error());
            continue;
        }
        nv::PixelBuffer frame = std::move(*frameRead);
        const std::uint8_t* sp = still.data();
        std::uint8_t* fp = frame.data();
        for (std::size_t i = 0; i < pixels; ++i, sp += 4, fp += 4) {
            const unsigned m = sp[0];
            if (m == 0) {
                // (1 - 0) * still + 0 * frame is the still colour exactly.
                fp[1] = sp[1], fp[2] = sp[2], fp[3] = sp[3];
            } else if (m != 255) {
                // Weight m = 51 gives x = 0.2, so a still value of 100 and a frame value of 200
                // mix to about 120, truncated toward zero.
                const double x = m / 255.0;
                for (int c = 1; c < 4; ++c)
                    fp[c] = static_cast<std::uint8_t>((1.0 - x) * sp[c] + x * fp[c]);
            }  // m == 255: (1 - 1) * still + 1 * frame is the frame colour exactly.
            fp[0] = 255;
        }
        out.push_back(nv::Image(std::move(frame)));
        if (frameIndices) frameIndices->push_back(o);
        p += t;
        sendMessage(progressBelowEnd(p));
    }
    sendMessage(100);
    return out;
}
