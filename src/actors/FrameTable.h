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

// The frame list of a row of the static tables, made the first time the row is asked for and
// shared from then on by every actor and effect that plays it: a frame list never changes once
// made, and each Animate keeps its own place in it. Every call loads the row's pictures that are
// not loaded yet, as a new list would. Keyed by the row's picture array, which must be static.
engine::FrameAnimation* sharedFrameList(const FrameSequence& sequence);

// The frames an actor shows in one state.
struct StateAnimation {
    ActionState state;
    FrameSequence sequence;
};

} // namespace coopdash
