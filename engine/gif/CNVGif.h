#pragma once
// The GIF writer and size reader: turns an ordered list of frame images into an animated GIF
// file, reporting progress, and reads the picture size of an existing GIF.
//
// Saving cuts each frame to the output size (scale to cover, centred), feeds it to one octree
// quantizer shared by the whole file, maps it onto the quantizer's current palette with error
// diffusion and writes it with its own local colour table. Frames are mapped and compressed
// ahead of the file, on a helper thread and on the saving thread between its other steps (when
// the machine has more than one processor); the bytes written, the progress messages and the
// stop points are the same as when every step runs in turn on the saving thread.
//
// Ownership and cancelling. A CNVGif is an ordinary object owned by its caller (on the stack, in
// a std::unique_ptr or, when a worker thread and a UI share it, a std::shared_ptr). The phone
// original released itself after a save; here the caller simply keeps it alive until
// GifSaveUIImage has returned (join or await the worker) and destroys it afterwards. To cancel:
// call Stop() from any thread while the save runs — the save ends at its next stop check,
// closes the file with the trailer (a valid, shorter GIF), sends the closing 100 and returns
// true. Call setDelegate(nullptr) to stop further progress messages; a message already being
// delivered on the worker thread still completes, so a delegate must outlive the save (or be
// cleared and the save awaited) before it is destroyed. One writer serves one save at a time.
//
// Progress goes to CGifDelegate::finishPercent on the saving thread: 2 x count messages
// truncated from a single-precision running sum of steps 50 / count, then 100 on its own when
// the sum does not reach it.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CGifDelegate.h"
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"
#include "engine/core/PixelBuffer.h"
#include "engine/core/Result.h"
#include "engine/frame/DrawingContext.h"
#include "engine/gif/SteadyGif.h"

class CxIOFile;
class CyImageGIF;

class CNVGif {
public:
    CNVGif();
    CNVGif(const CNVGif&) = delete;
    CNVGif& operator=(const CNVGif&) = delete;

    CGifDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(CGifDelegate* delegate) { m_delegate.store(delegate); }

    // Writes `images` to `filePath` with every frame's delay in hundredths of a second and the
    // output size in pixels (truncated to whole pixels). Blocks; run it on a worker thread.
    // Succeeds when the file holds every frame or the save was stopped by Stop() (the file then
    // ends after the last complete piece). Fails, without any progress message, when nothing
    // could be written: InvalidArgument for an empty list or a size that is not at least 1 x 1
    // or is too large, Io with the system's reason when the output file cannot be created.
    // Fails after closing the file (valid but shorter, ended with the trailer; 100 still sent)
    // with BadInput when a frame has no pixels of the output size, or Io with the system's
    // reason when a write to the file failed. Messages do not name the file: the caller knows
    // the name its user gave.
    nv::Status SaveImages(const std::vector<nv::Image>& images, const std::string& filePath, int delayTime,
                          nv::SizeF size);

    // The same with `count` frames asked for one at a time: frameAt(i) for i = 0, 1, ... in
    // order, each once, on the saving thread, just before the frame is cut (so a caller can
    // read pictures while earlier frames are encoded, holding only a few at a time). A null
    // image is a frame without pixels: the file ends before it and the save fails (BadInput).
    nv::Status SaveFrames(std::size_t count, const std::function<nv::Image(std::size_t)>& frameAt,
                          const std::string& filePath, int delayTime, nv::SizeF size);

    // SaveImages as a flag: true exactly when it succeeded.
    bool GifSaveUIImage(const std::vector<nv::Image>& images, const std::string& filePath, int delayTime,
                        nv::SizeF size);

    // How the following saves write: Standard (the default) or High (one palette for the whole
    // animation, unchanged pixels transparent; SteadyGif.h). A high-quality save holds every
    // cut frame until the palette is chosen; its progress, stop and failure rules are the same.
    void setQuality(nv::gif::GifQuality quality) { m_quality = quality; }
    nv::gif::GifQuality quality() const { return m_quality; }

    // Requests that a running save end early. Safe from any thread; a request made before a save
    // begins has no effect on it.
    void Stop();

    // Relays a progress value to the delegate, if one is set.
    void sendMessage(int percent);

    // Width and height of the first image in a GIF file; 220 x 220 when the file cannot be
    // opened, is not a GIF, or has no decodable image.
    nv::SizeF GetGifSizeWithFilePath(const std::string& filePath) const;

    // The picture's pixels as a new ARGB premultiplied buffer (null buffer on failure, with
    // "Memory not allocated!" or "Context not created!" on standard error).
    static nv::PixelBuffer GetARGBFromUIImage(const nv::Image& image);
    static nv::DrawingContext CreateARGBBitmapContext(const nv::Image& image);

private:
    // How the frames of one save went: the frame that had no pixels, whether a stop ended it,
    // and the last progress value sent.
    struct FramesWritten {
        std::optional<std::size_t> failedFrame;
        bool stopped = false;
        int lastPercent = 0;
    };
    FramesWritten WriteFrames(CxIOFile& file, CyImageGIF& encoder, std::size_t count,
                              const std::function<nv::Image(std::size_t)>& frameAt, std::size_t indexBytes,
                              nv::SizeF size);
    FramesWritten WriteSteadyFrames(CxIOFile& file, CyImageGIF& encoder, std::size_t count,
                                    const std::function<nv::Image(std::size_t)>& frameAt, nv::SizeF size);

    std::atomic<CGifDelegate*> m_delegate{nullptr};
    bool m_bExit = false;
    nv::gif::GifQuality m_quality = nv::gif::GifQuality::Standard;
    mutable std::mutex m_pvCondition;  // guards m_bExit
};
