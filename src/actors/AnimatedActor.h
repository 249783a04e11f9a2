#pragma once

// The base of every actor whose picture follows its motion state; plays FrameTable rows.

#include "actors/ActorConventions.h"
#include "actors/FrameTable.h"
#include "platform/Sprite.h"
#include "platform/actions/Action.h"
#include "platform/actions/FrameAnimation.h"

#include <array>

namespace engine {
class Animate;
}

namespace coopdash {

// An actor whose picture follows its motion state: the chicken, the enemy birds and the eagle.
// It holds NO_STATE until its first state request and runs at most one action, the animation
// of its latest state.
class AnimatedActor : public engine::Sprite {
public:
    ActionState getActionState() const { return state_; }
    // False when state is the current one (nothing changes); otherwise stores it.
    bool changeState(ActionState state);
    // A new one-pass frame animation of the state, not run; null for a state the actor has no
    // frames for.
    engine::Animate* createAnimate(ActionState state);

    void describeState(nlohmann::json& state) const override;

protected:
    enum class Playback { Once, Loop };

    // animations: the actor's frames by state; it must outlive the actor (a static table).
    explicit AnimatedActor(std::span<const StateAnimation> animations) : animations_(animations) {}

    // The state change shared by every state method: when the state is new, stop whatever
    // runs and start the state's animation; when it is the current one, leave it undisturbed.
    void switchTo(ActionState state, Playback playback);
    // Stops whatever runs and plays the state's animation from its first frame.
    void playAnimation(ActionState state, Playback playback);
    void setActionState(ActionState state) { state_ = state; }

private:
    const StateAnimation* findAnimation(ActionState state) const;

    std::span<const StateAnimation> animations_;
    ActionState state_ = NO_STATE;
    // The animations played so far, by state value and playback, each started again from its
    // first frame when its state comes back (a flap a touch), rather than made anew.
    std::array<engine::RefPtr<engine::Action>, 3> playedOnce_;
    std::array<engine::RefPtr<engine::Action>, 3> playedLooping_;
};

} // namespace coopdash
