#include "engine/gif/CNVGif.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/core/ErrorCode.h"
#include "engine/core/Log.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/gif/CGif89a.h"
#include "engine/gif/CQuantizer.h"
#include "engine/gif/CxFile.h"
#include "engine/gif/CyImageGIF.h"

namespace {

constexpr float kUnreadableSide = 220.0f;

// Whole pixels of one side of the output size, or -1 when it is not a usable side.
int outputSide(float side) {
    if (!std::isfinite(side) || side < 1.0f || side > static_cast<float>(nv::kMaxImageSide)) return -1;
    return static_cast<int>(side);
}

// The system's reason for the first failure on a file (an input/output error when the stream
// failed without saying why).
std::string failureReason(const CxIOFile& file) {
    return nv::systemReason(file.SystemError() != 0 ? file.SystemError() : EIO);
}

// Cache-line size: state written by one thread is kept off the lines the other thread uses.
constexpr std::size_t kLine = 64;

// Frames prepared ahead of the one being written: enough to keep both threads mapping, few
// enough to keep memory small (and never more than kLookAheadBytes of pixels, but at least two).
constexpr std::size_t kLookAheadFrames = 4;
constexpr std::size_t kLookAheadBytes = std::size_t{64} << 20;

// One frame on its way to the file: its pixels and palette snapshot once prepared, then its
// image record (descriptor, local table, compressed data) once mapped.
struct alignas(kLine) FrameWork {
    enum class State { Skipped, Failed, Ready };
    State state = State::Skipped;  // set by the saving thread only
    bool mapped = false;           // guarded by the queue's mutex
    nv::PixelBuffer pixels;
    unsigned char palette[768] = {};
    CxMemFile body;
};

// Maps prepared frames onto their palettes and compresses them into memory, oldest first: a
// helper thread takes frames from the queue, and the saving thread takes them too whenever it
// waits for a frame. Each thread has its own encoder state.
class MappingQueue {
public:
    MappingQueue(int width, int height, std::size_t pixelCount, bool wantHelper) {
        for (Side* side : {&m_here, &m_helper}) {
            side->encoder.SetWidth(width);
            side->encoder.SetHeight(height);
        }
        m_here.indices.resize(pixelCount);
        if (wantHelper && std::thread::hardware_concurrency() > 1) {
            m_helper.indices.resize(pixelCount);
            try {
                m_thread = std::thread([this] { helperLoop(); });
            } catch (const std::system_error&) {
                // No helper: every frame is mapped on the saving thread.
            }
        }
    }
    ~MappingQueue() { finish(); }
    MappingQueue(const MappingQueue&) = delete;
    MappingQueue& operator=(const MappingQueue&) = delete;

    bool threaded() const { return m_thread.joinable(); }

    // Adds a prepared frame (pixels and palette set) to the queue.
    void push(FrameWork* frame) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(frame);
        }
        m_changed.notify_all();
    }
    bool isMapped(const FrameWork& frame) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return frame.mapped;
    }
    // Until `frame` (queued earlier) is mapped, mapping queued frames here meanwhile.
    void waitFor(const FrameWork& frame) {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!frame.mapped) {
            if (m_queue.empty()) {
                m_changed.wait(lock);
                continue;
            }
            FrameWork* next = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            map(m_here, *next);
            lock.lock();
            next->mapped = true;
        }
    }
    // Lets the helper finish the frame it holds and ends it; frames still queued stay unmapped.
    void finish() {
        if (!m_thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    // The encoder state of one thread.
    struct alignas(kLine) Side {
        CyImageGIF encoder;
        std::vector<unsigned char> indices;
    };

    static void map(Side& side, FrameWork& frame) {
        // The frame's pixels and palette were checked when it was prepared.
        side.encoder.MapToPalette(side.indices.data(), frame.pixels.data(), frame.palette);
        frame.pixels = nv::PixelBuffer();
        frame.body.Bytes().clear();
        side.encoder.EncodeBody(&frame.body, side.indices.data(), frame.palette, true);
    }

    void helperLoop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_quit; });
            if (m_quit) return;
            FrameWork* frame = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            map(m_helper, *frame);
            lock.lock();
            frame->mapped = true;
            m_changed.notify_all();
        }
    }

    Side m_here, m_helper;
    alignas(kLine) std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<FrameWork*> m_queue;  // guarded by m_mutex
    bool m_quit = false;             // guarded by m_mutex
    std::thread m_thread;
};

// The stop flag of one save as its saving loop checks it. A check that finds the flag set keeps
// the lock until the save's finish reads the flag and releases it.
class StopChecks {
public:
    StopChecks(std::mutex& mutex, bool& flag) : m_mutex(mutex), m_flag(flag), m_kept(mutex, std::defer_lock) {}

    bool requested() {
        m_kept.lock();
        if (m_flag) return true;
        m_kept.unlock();
        return false;
    }
    // The same question without keeping the lock: the flag, once set, stays set for this save.
    bool pending() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_flag;
    }
    // The flag as the save ends, releasing a lock kept by requested().
    bool atFinish() {
        if (m_kept.owns_lock()) {
            const bool flag = m_flag;
            m_kept.unlock();
            return flag;
        }
        return pending();
    }

private:
    std::mutex& m_mutex;
    bool& m_flag;
    std::unique_lock<std::mutex> m_kept;
};

// Prepares frames strictly in order (cut, quantize, read the palette) and queues them for
// mapping; the quantizer carries over from frame to frame.
class FramePreparer {
public:
    FramePreparer(const std::function<nv::Image(std::size_t)>& frameAt, nv::SizeF size, int width, int height,
                  MappingQueue& queue, StopChecks& stops)
        : m_frameAt(frameAt), m_size(size), m_width(width), m_height(height), m_queue(queue), m_stops(stops) {}

    std::size_t prepared() const { return m_prepared; }
    // False after a frame that could not be prepared (or was skipped for a stop).
    bool preparing() const { return m_preparing; }

    void prepareNext(FrameWork& f) {
        const std::size_t i = m_prepared++;
        if (m_stops.pending()) {
            m_preparing = false;
            return;
        }
        nv::Image cut = CGifPublicClass::UIImageCutCenter(m_frameAt(i), m_size);
        const int frameWidth = cut.isNull() ? 0 : cut.width();
        const int frameHeight = cut.isNull() ? 0 : cut.height();
        // The cut's pixels as a bitmap context would give them: taken over when the cut is this
        // save's own picture, copied when it is still shared (a caller's frame already of the
        // output size). A frame without a picture has none (and no context worth a warning).
        f.pixels = std::move(cut).takeBuffer();
        // Without pixels of the output size there is nothing to map: the file is ended cleanly
        // after the frames before it rather than given a broken frame.
        if (f.pixels.isNull() || frameWidth != m_width || frameHeight != m_height) {
            f.pixels = nv::PixelBuffer();
            f.state = FrameWork::State::Failed;
            m_preparing = false;
            return;
        }
        m_quantizer.ProcessImage2(f.pixels.data(), frameWidth, frameHeight);
        m_quantizer.SetColorTable(m_palette);  // entries past the current colour count keep their bytes
        std::memcpy(f.palette, m_palette, sizeof m_palette);
        f.state = FrameWork::State::Ready;
        m_queue.push(&f);
    }

private:
    const std::function<nv::Image(std::size_t)>& m_frameAt;
    const nv::SizeF m_size;
    const int m_width, m_height;
    MappingQueue& m_queue;
    StopChecks& m_stops;
    CQuantizer m_quantizer{256, 8};
    unsigned char m_palette[768] = {};
    std::size_t m_prepared = 0;
    bool m_preparing = true;
};

// Header, logical screen (an all-zero global table) and loop extension of a new file, from
// the encoder that then writes every frame's extension.
void writeFileHeader(CxIOFile& file, CyImageGIF& encoder, int delayTime, int width, int height) {
    unsigned char palette[768] = {};
    encoder.SetDelay(delayTime);
    encoder.SetWidth(width);
    encoder.SetHeight(height);
    encoder.EncodeHeader(&file, palette);
    encoder.EncodeLoopExtension(&file);
}

}  // namespace

CNVGif::CNVGif() = default;

void CNVGif::Stop() {
    std::lock_guard<std::mutex> lock(m_pvCondition);
    m_bExit = true;
}

void CNVGif::sendMessage(int percent) {
    if (CGifDelegate* d = m_delegate.load()) d->finishPercent(percent);
}

nv::DrawingContext CNVGif::CreateARGBBitmapContext(const nv::Image& image) {
    return CGifPublicClass::CreateARGBBitmapContext(image);
}

nv::PixelBuffer CNVGif::GetARGBFromUIImage(const nv::Image& image) {
    return CGifPublicClass::GetARGBFromUIImage(image);
}

bool CNVGif::GifSaveUIImage(const std::vector<nv::Image>& images, const std::string& filePath, int delayTime,
                            nv::SizeF size) {
    return SaveImages(images, filePath, delayTime, size).ok();
}

nv::Status CNVGif::SaveImages(const std::vector<nv::Image>& images, const std::string& filePath, int delayTime,
                              nv::SizeF size) {
    return SaveFrames(images.size(), [&images](std::size_t i) { return images[i]; }, filePath, delayTime, size);
}

nv::Status CNVGif::SaveFrames(std::size_t count, const std::function<nv::Image(std::size_t)>& frameAt,
                              const std::string& filePath, int delayTime, nv::SizeF size) {
    {
        std::lock_guard<std::mutex> lock(m_pvCondition);
        m_bExit = false;
    }
    if (count == 0) return nv::Status::failure(nv::ErrorCode::InvalidArgument, "no frames to write");
    const int width = outputSide(size.width);
    const int height = outputSide(size.height);
    const auto indexBytes = nv::checkedBufferSize(width, height, 1);
    if (!indexBytes) {
        nv::logDebug("GIF writer: unusable output size for " + filePath);
        return nv::Status::failure(nv::ErrorCode::InvalidArgument, "unusable output size");
    }
    CxIOFile file;
    if (!file.Open(filePath.c_str(), "wb+")) {
        nv::logDebug("GIF writer: cannot create " + filePath);
        return nv::Status::failure(nv::ErrorCode::Io, "cannot create: " + failureReason(file));
    }
    nv::logDebug("strFile=" + filePath + ",count=" + std::to_string(count));
    CyImageGIF encoder;
    encoder.SetDelay(delayTime);
    encoder.SetWidth(width);
    encoder.SetHeight(height);
    FramesWritten frames;
    if (m_quality == nv::gif::GifQuality::High) {
        frames = WriteSteadyFrames(file, encoder, count, frameAt, size);
    } else {
        writeFileHeader(file, encoder, delayTime, width, height);
        frames = WriteFrames(file, encoder, count, frameAt, *indexBytes, size);
    }

    // Finish: reached after the last frame, from a stop check, or after a frame failure.
    nv::logDebug("is stop," + std::to_string(frames.stopped ? 1 : 0));
    file.PutC(';');
    bool written = file.Error() == 0;
    written = file.Close() && written;
    if (frames.lastPercent != 100) sendMessage(100);
    {
        std::lock_guard<std::mutex> lock(m_pvCondition);
        m_bExit = false;
    }
    if (!written) {
        nv::logDebug("GIF writer: writing " + filePath + " failed");
        return nv::Status::failure(nv::ErrorCode::Io, "cannot write: " + failureReason(file));
    }
    if (frames.failedFrame) {
        const std::string frame = std::to_string(*frames.failedFrame + 1);
        return nv::Status::failure(nv::ErrorCode::BadInput, "frame " + frame + " has no pixels of the output size");
    }
    return {};
}

// Frames go through two stages. Preparing (cut, quantize, read the palette) runs on this thread
// in frame order, since the quantizer carries over from frame to frame. Mapping and compressing
// depend only on the frame's pixels and its palette snapshot, so prepared frames queue up for a
// helper thread, and this thread maps queued frames too while it waits for the next frame to
// write. It prepares ahead as long as the frame to write is not mapped yet, a few frames at
// most. The file, the progress messages and the stop checks still follow the frames strictly in
// order; work done ahead of a stop or failure is dropped.
CNVGif::FramesWritten CNVGif::WriteFrames(CxIOFile& file, CyImageGIF& encoder, std::size_t count,
                                          const std::function<nv::Image(std::size_t)>& frameAt,
                                          std::size_t indexBytes, nv::SizeF size) {
    const int width = outputSide(size.width);
    const int height = outputSide(size.height);
    const float step = static_cast<float>(50.0 / static_cast<double>(count));
    float progress = 0.0f;

    StopChecks stops(m_pvCondition, m_bExit);
    std::vector<FrameWork> work(count);
    // On the heap: the two encoders' tables are too large to add to the caller's stack.
    const auto queueOwner = std::make_unique<MappingQueue>(width, height, indexBytes, count > 1);
    MappingQueue& queue = *queueOwner;
    const std::size_t frameBytes = indexBytes * 4;
    const std::size_t maxAhead =
        queue.threaded() ? std::clamp<std::size_t>(kLookAheadBytes / frameBytes, 2, kLookAheadFrames) : 0;
    FramePreparer preparer(frameAt, size, width, height, queue, stops);

    FramesWritten result;
    for (std::size_t i = 0; i < count; ++i) {
        FrameWork& frame = work[i];
        if (preparer.preparing() && preparer.prepared() == i) preparer.prepareNext(frame);
        while (preparer.preparing() && preparer.prepared() < count && preparer.prepared() - i <= maxAhead &&
               !queue.isMapped(frame))
            preparer.prepareNext(work[preparer.prepared()]);

        if (stops.requested()) break;
        if (frame.state == FrameWork::State::Failed) {
            nv::logDebug("GIF writer: frame " + std::to_string(i + 1) + " has no pixels; file ended early");
            result.failedFrame = i;
            break;
        }
        if (frame.state != FrameWork::State::Ready) break;  // skipped for a stop
        progress = progress + step;
        sendMessage(static_cast<int>(progress));
        if (stops.requested()) break;
        queue.waitFor(frame);
        if (stops.requested()) break;
        encoder.EncodeExtension(&file);
        if (stops.requested()) break;
        std::vector<unsigned char>& body = frame.body.Bytes();
        file.Write(body.data(), 1, static_cast<unsigned long>(body.size()));
        file.StartWriteback();  // the caller's final sync of the file then waits for less
        std::vector<unsigned char>().swap(body);
        progress = progress + step;
        sendMessage(static_cast<int>(progress));
    }
    queue.finish();  // a frame mapped ahead of a stop or failure is finished and dropped
    result.stopped = stops.atFinish();
    result.lastPercent = static_cast<int>(progress);
    return result;
}

// The high-quality save: every frame is cut first (the first half of the progress), the palette
// is chosen from all of them, then the frames are mapped and written in order (the second
// half). A frame without pixels ends the gathering; the frames before it are still written.
CNVGif::FramesWritten CNVGif::WriteSteadyFrames(CxIOFile& file, CyImageGIF& encoder, std::size_t count,
                                                const std::function<nv::Image(std::size_t)>& frameAt,
                                                nv::SizeF size) {
    const int width = encoder.GetWidth(), height = encoder.GetHeight();
    const float step = static_cast<float>(50.0 / static_cast<double>(count));
    float progress = 0.0f;
    StopChecks stops(m_pvCondition, m_bExit);
    FramesWritten result;

    std::vector<nv::PixelBuffer> frames;
    frames.reserve(count);
    bool stopped = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (stops.requested()) {
            stopped = true;
            break;
        }
        nv::Image cut = CGifPublicClass::UIImageCutCenter(frameAt(i), size);
        const bool fits = !cut.isNull() && cut.width() == width && cut.height() == height;
        nv::PixelBuffer pixels = fits ? std::move(cut).takeBuffer() : nv::PixelBuffer();
        if (pixels.isNull()) {
            nv::logDebug("GIF writer: frame " + std::to_string(i + 1) + " has no pixels; file ended early");
            result.failedFrame = i;
            break;
        }
        frames.push_back(std::move(pixels));
        progress = progress + step;
        sendMessage(static_cast<int>(progress));
    }

    std::vector<const std::uint8_t*> views;
    for (const nv::PixelBuffer& f : frames) views.push_back(f.data());
    nv::gif::Palette768 palette = nv::gif::chooseWholePalette(views, static_cast<std::size_t>(width) * height);
    encoder.EncodeHeader(&file, palette.data());
    encoder.EncodeLoopExtension(&file);

    nv::gif::SteadyFrameMapper mapper(width, height, palette);
    CxMemFile body;
    for (std::size_t i = 0; i < frames.size() && !stopped; ++i) {
        if (stops.requested()) break;
        nv::gif::SteadyFrame mapped = mapper.map(frames[i].data());
        frames[i] = nv::PixelBuffer();
        body.Bytes().clear();
        encoder.EncodeControl(&body, 1, nv::gif::kSteadyTransparentIndex);  // 1: keep the frame below
        encoder.EncodeImageAt(&body, mapped.left, mapped.top, mapped.width, mapped.height, mapped.indices.data());
        file.Write(body.Bytes().data(), 1, static_cast<unsigned long>(body.Bytes().size()));
        file.StartWriteback();
        progress = progress + step;
        sendMessage(static_cast<int>(progress));
    }
    file.Flush();
    result.stopped = stops.atFinish();
    result.lastPercent = static_cast<int>(progress);
    return result;
}

nv::SizeF CNVGif::GetGifSizeWithFilePath(const std::string& filePath) const {
    const nv::SizeF unreadable{kUnreadableSide, kUnreadableSide};
    CGif89a decoder;
    if (!decoder.open(filePath.c_str(), false) || decoder.getGlobalInfo()->frames == 0) return unreadable;
    const CGif89a::FRAME* frame = decoder.getNextFrame();
    if (frame == nullptr) return unreadable;
    const nv::SizeF result{static_cast<float>(frame->imageWidth), static_cast<float>(frame->imageHeight)};
    decoder.close();
    return result;
}
