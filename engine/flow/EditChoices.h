#pragma once
// The editor's choices as values a caller reads from its user: frame order, speed, effect and
// overlay. Shared by the command-line tool and the app so both read them the same way.

#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace nv::flow {

// The order in which the kept frames play.
enum class FrameOrder {
    Forward,  // as taken
    Reverse,  // last frame first
    PingPong, // forward, then back again without repeating the first and last frames
};

// "forward", "reverse" or "pingpong" (as typed by a user); nullopt for anything else.
std::optional<FrameOrder> frameOrderFromText(const std::string& text);

// The word frameOrderFromText reads for an order.
const char* frameOrderName(FrameOrder order);


// Speed slider value -> frame delay in hundredths of a second: floor(((0.9 - v) / 0.1) * 10).
int delayForSpeed(double speed);

// An effect given as an index 0..56, "None" (0), or a catalogue entry's English name
// (case-insensitive, spaces, dashes and underscores ignored) or Chinese name. A name that
// several indices carry is refused with the list of them (InvalidArgument), as is anything else.
Result<int> effectFromName(const std::string& text);

// Checks that an overlay name is a bundle resource that exists; the error (NotFound) names it
// and lists the overlays there are.
Status checkOverlay(const std::string& name);

}  // namespace nv::flow
