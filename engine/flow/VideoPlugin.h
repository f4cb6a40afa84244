#pragma once
// The interface of the video-input plugin (libnuvatgif_video.so, built from cli/video/), a small
// module that holds the only use of OpenCV's video module. The programs load it (through
// takeVideoBurst, VideoBurst.h) only when a video is given, so the libraries behind video
// decoding are not loaded at every start.
//
// nuvatgif_video_burst: opens `path` and delivers `count` frames taken at the times
// i * duration / (count - 1) seconds (spread over the whole video when it is shorter), each as
// 8-bit B, G, R rows through onFrame. Returns the number of frames delivered, or -1 with a
// message (no file name) in `error`.

#include <cstddef>

extern "C" {
using NuvatgifVideoFrameFn = void (*)(void* context, const unsigned char* bgr, int width, int height,
                                      std::size_t stride);
using NuvatgifVideoBurstFn = int (*)(const char* path, int count, double duration, NuvatgifVideoFrameFn onFrame,
                                     void* context, char* error, std::size_t errorSize);
int nuvatgif_video_burst(const char* path, int count, double duration, NuvatgifVideoFrameFn onFrame, void* context,
                         char* error, std::size_t errorSize);
}
