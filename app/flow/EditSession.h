#pragma once
// The state of one effect GIF on its way from capture through frame selection and the editor
// to the save screen. The flow that opens the screens makes one session and hands the same
// shared_ptr to each screen (or a copy, where a screen must not see later changes); nothing
// keeps it globally.

#include <QString>
#include <memory>
#include <vector>

#include "engine/core/Image.h"

namespace nvapp::flow {

enum class FrameOrder { Forward, Reverse };

struct EditSession {
    static constexpr int kMinKeptFrames = 2;
    static constexpr int kLargeOutput = 220;
    static constexpr int kSmallOutput = 160;
    static constexpr float kDefaultSpeed = 0.75f;

    std::vector<nv::Image> frames;  // as captured or picked (240 x 240)
    std::vector<bool> kept;         // one flag per frame; a new frame is kept
    FrameOrder order = FrameOrder::Forward;
    int effectIndex = 0;            // catalogue entry, 0 = none
    QString overlayName;            // the entry's frame overlay, empty = none
    float speed = kDefaultSpeed;    // the editor's speed slider value (below 0.9)
    int outputSize = kLargeOutput;  // 220 or 160 pixels square
    QString libraryName;            // the library name of the GIF made, empty until saved

    // Replaces the frames; every one is kept.
    void setFrames(std::vector<nv::Image> newFrames);
    void appendFrame(nv::Image frame);
    // Sets one frame's flag; false for an index out of range.
    bool setKept(std::size_t index, bool keep);
    int keptCount() const;
    // Enough frames kept to make a GIF.
    bool canMakeGif() const { return keptCount() >= kMinKeptFrames; }
    // The kept frames in the order the GIF plays them.
    std::vector<nv::Image> framesToEncode() const;
    // 220 or 160; any other value means 220.
    void setOutputSize(int pixels);
};

using EditSessionPtr = std::shared_ptr<EditSession>;

}  // namespace nvapp::flow
