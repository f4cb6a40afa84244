/*
 * Loads the video plugin from the program's folder on each call, asks it for a burst, and gathers
 * every frame it hands back into an Image through a callback that gets a Collected struct as its
 * context. A single null Image marks the whole burst as failed. The result is then padded to
 * exactly count frames.
 */
#include "engine/flow/VideoBurst.h"

#include <dlfcn.h>
#include <opencv2/core.hpp>
#include <system_error>

#include "engine/core/CvImage.h"
#include "engine/core/Resources.h"
#include "engine/flow/VideoPlugin.h"

namespace nv::flow {

namespace fs = std::filesystem;

Result<std::vector<Image>> takeVideoBurst(const fs::path& video, int count, double duration) {
    using R = Result<std::vector<Image>>;
    std::error_code ec;
    if (!fs::is_regular_file(video, ec)) return R::failure(video.string() + ": no such file");
    if (count < 2) return R::failure(ErrorCode::InvalidArgument, video.string() + ": a burst needs at least 2 frames");

    // The plugin sits beside the executable; it stays loaded for the life of the process. A
    // bare name would have dlopen search the library path, so without the folder it is missing.
    const fs::path folder = programFolder();
    const fs::path plugin = folder / "libnuvatgif_video.so";
    // An empty programFolder() skips dlopen altogether, so the call never falls back to a search
    // of the library path.
    void* handle = folder.empty() ? nullptr : ::dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto burst = handle ? reinterpret_cast<NuvatgifVideoBurstFn>(::dlsym(handle, "nuvatgif_video_burst")) : nullptr;
    if (!burst) return R::failure(video.string() + ": video input is not available (" + plugin.string() + " missing)");

    struct Collected {
        std::vector<Image> frames;
        bool failed = false;
    } collected;
    // This is the plugin's frame callback. The bytes are wrapped as a three-channel 8-bit cv::Mat
    // header with the plugin's stride, which does not copy them.
    auto onFrame = [](void* context, const unsigned char* bgr, int width, int height, std::size_t stride) {
        auto* c = static_cast<Collected*>(context);
        const cv::Mat view(height, width, CV_8UC3, const_cast<unsigned char*>(bgr), stride);
        Image img = imageFromMat(view);
        if (img.isNull()) c->failed = true;
        else c->frames.push_back(std::move(img));
    };
    // The buffer is zero-filled so that the message stays terminated even if the plugin writes
    // nothing into it.
    char error[256] = {};
    const int n = burst(video.c_str(), count, duration, onFrame, &collected, error, sizeof error);
    if (n < 0) return R::failure(video.string() + ": " + error);
    // The emptiness check also keeps back() below from running on an empty vector. When frames are
    // present but fewer than count, the last one is repeated: count 5 with 3 frames gives frames
    // 1, 2, 3, 3, 3.
    if (collected.failed || collected.frames.empty()) return R::failure(video.string() + ": unreadable video frames");
    while (collected.frames.size() < static_cast<std::size_t>(count)) collected.frames.push_back(collected.frames.back());
    return std::move(collected.frames);
}

}  // namespace nv::flow
