#pragma once

// The rows of frame tables: the pictures an actor shows in a state, or an effect plays.

#include "actors/ActorConventions.h"
#include "platform/actions/FrameAnimation.h"

#include <span>

namespace coopdash {

// Pictures shown one after the other, each for delayPerFrame seconds. Tables of them (static
// arrays of picture names) serve the actors' states and the effects alike.
struct FrameSequence {
    float delayPerFrame;
    std::span<const char* const> frames;
};

// A new frame list of the sequence, auto-released.
engine::FrameAnimation* createFrameList(const FrameSequence& sequence);

// The frames an actor shows in one state.
struct StateAnimation {
    ActionState state;
    FrameSequence sequence;
};

} // namespace coopdash
