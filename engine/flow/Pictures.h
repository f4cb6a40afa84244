#pragma once
// Gathering the pictures a job works on: picture files in the order given and folders (their
// pictures sorted by name), decoded into images; and cutting pictures to frames of one size.
// The command-line tool adds video input on top (a plugin of its own); the app's photo picker
// hands the chosen files to the same functions.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Image.h"
#include "engine/core/Result.h"

namespace nv::flow {

// True for names that look like pictures (.jpg, .jpeg, .png, any case).
bool isPicturePath(const std::filesystem::path& path);

// True for names that look like video files (by extension).
bool isVideoPath(const std::filesystem::path& path);

// Expands folders into their picture files (sorted by name, non-pictures skipped). A folder
// without pictures is an error naming it.
Result<std::vector<std::filesystem::path>> expandInputs(const std::vector<std::string>& inputs);

// Told after each picture is decoded (done of total), from the decoding threads (two at once);
// answering false stops the decoding, which then fails with ErrorCode::Cancelled.
using PictureStep = std::function<bool(std::size_t done, std::size_t total)>;

// Loads every picture; the first unreadable one (in the given order) fails with its name.
Result<std::vector<Image>> loadPictures(const std::vector<std::filesystem::path>& files,
                                        const PictureStep& step = {});

// expandInputs then loadPictures, refusing more than maxPictures files (TooLarge) before any
// is read. `sources` receives the file each picture came from.
Result<std::vector<Image>> loadPicturesFrom(const std::vector<std::string>& inputs, std::size_t maxPictures,
                                            std::vector<std::string>& sources, const PictureStep& step = {});

// How many different pictures the list holds (pixel for pixel); a burst of copies of one
// picture (a still video) makes a GIF in which nothing moves.
std::size_t distinctPictureCount(const std::vector<Image>& pictures);

// loadPicturesFrom for pictures that become frames of `frameSize`: each picture is read reduced
// (a large JPEG decoded by libjpeg at the smallest scale keeping twice the frame size,
// loadImageFileReduced) and cut to its frame (as cutToFrames) as soon as it is read, two at a
// time, so only the frames and a couple of pictures are ever held. Pictures too small to be
// reduced give exactly the frames cutToFrames(loadPicturesFrom(...)) gives.
Result<std::vector<Image>> loadFramesFrom(const std::vector<std::string>& inputs, std::size_t maxPictures,
                                          SizeF frameSize, std::vector<std::string>& sources, const PictureStep& step = {});

// loadPicturesFrom for pictures a job turns to suit their shape and then cuts to frames of
// `frameSize` (or that size turned a quarter): a large JPEG is read reduced by libjpeg to the
// smallest scale keeping twice the frame size the way the picture stands, and standing the same
// way (loadImageFileReducedEitherWayUp). Pictures too small to be reduced load exactly as
// loadPicturesFrom loads them.
Result<std::vector<Image>> loadPicturesForFramesFrom(const std::vector<std::string>& inputs, std::size_t maxPictures,
                                                     SizeF frameSize, std::vector<std::string>& sources,
                                                     const PictureStep& step = {});

// Every picture cut to `frameSize` (scaled to cover, centred), as the editor's frames.
Result<std::vector<Image>> cutToFrames(const std::vector<Image>& pictures, SizeF frameSize);

}  // namespace nv::flow
