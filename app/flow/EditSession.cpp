/*
 * Keeps one kept flag per frame. setFrames and appendFrame mark new frames as kept, and the
 * readers count any frame past the end of kept as kept. framesToEncode copies the kept frames in
 * capture order and then reverses them when the order is Reverse.
 */
#include "app/flow/EditSession.h"

#include <algorithm>

namespace nvapp::flow {

void EditSession::setFrames(std::vector<nv::Image> newFrames) {
    frames = std::move(newFrames);
    kept.assign(frames.size(), true);
}

void EditSession::appendFrame(nv::Image frame) {
    frames.push_back(std::move(frame));
    kept.push_back(true);
}

bool EditSession::setKept(std::size_t index, bool keep) {
    if (index >= frames.size()) return false;
    // Grows kept to the frame count first, with new flags kept, so a frames vector filled directly
    // still gets a flag for every index.
    kept.resize(frames.size(), true);
    kept[index] = keep;
    return true;
}

int EditSession::keptCount() const {
    int n = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (i >= kept.size() || kept[i]) ++n;
    return n;
}

std::vector<nv::Image> EditSession::framesToEncode() const {
    std::vector<nv::Image> out;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (i >= kept.size() || kept[i]) out.push_back(frames[i]);
    if (order == FrameOrder::Reverse) std::reverse(out.begin(), out.end());
    return out;
}

void EditSession::setOutputSize(int pixels) { outputSize = pixels == kSmallOutput ? kSmallOutput : kLargeOutput; }

}  // namespace nvapp::flow
