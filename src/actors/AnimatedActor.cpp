// State animations of the actors, built once per state from their frame tables.

#include "actors/AnimatedActor.h"

#include "platform/actions/Animate.h"
#include "platform/actions/BasicActions.h"

#include <nlohmann/json.hpp>

namespace coopdash {

// Turns a requested motion state into a running frame animation: switchTo lets only a new state
// through, playAnimation stops what runs, and the action for that state and playback is built from
// its table row on first use, then kept for replays. The state is stored before its frames are
// looked up, so it changes even when the actor has none.
bool AnimatedActor::changeState(ActionState state) {
    if (state == state_) {
        return false;
    }
    state_ = state;
    return true;
}

const StateAnimation* AnimatedActor::findAnimation(ActionState state) const {
    for (const StateAnimation& animation : animations_) {
        if (animation.state == state) {
            return &animation;
        }
    }
    return nullptr;
}

engine::Animate* AnimatedActor::createAnimate(ActionState state) {
    const StateAnimation* animation = findAnimation(state);
    if (animation == nullptr) {
        return nullptr;
    }
    return engine::Animate::create(sharedFrameList(animation->sequence));
}

void AnimatedActor::switchTo(ActionState state, Playback playback) {
    if (changeState(state)) {
        playAnimation(state, playback);
    }
}

void AnimatedActor::playAnimation(ActionState state, Playback playback) {
    stopAllActions();
    // Without a row, as for STAY on the birds, no action runs. This also guards the index below:
    // NO_STATE is -1 and has no row, while STAY, FLY and RUN give 0 to 2.
    if (findAnimation(state) == nullptr) {
        return;
    }
    auto index = static_cast<std::size_t>(state);
    engine::RefPtr<engine::Action>& kept =
        (playback == Playback::Loop ? playedLooping_ : playedOnce_)[index];
    // Each actor runs its own, one at a time: one stopped can start over from its first frame.
    if (!kept) {
        engine::Action* action = createAnimate(state);
        if (playback == Playback::Loop) {
            action = engine::RepeatForever::create(action);
        }
        // This reference keeps the action alive after stopAllActions lets go of it.
        kept.reset(action);
    }
    runAction(kept.get());
}

void AnimatedActor::describeState(nlohmann::json& state) const {
    state["actionState"] =
        state_ == NO_STATE ? nlohmann::json(nullptr) : nlohmann::json(static_cast<int>(state_));
}

} // namespace coopdash
