#pragma once

// The pause scene over a snapshot of the game; reaches the scenes only through SceneFlow.

#include "platform/Layer.h"

namespace engine {
class RenderTarget;
class Scene;
class Slider;
} // namespace engine

namespace coopdash {

class LeaveQuestion;
class SceneFlow;

// The controls of the pause scene: continue, back to level selection (asking first while the
// level is under way), the tilt sensitivity slider, which writes "response" on every change the
// player makes, and the sound toggle.
class GamePause : public engine::Layer {
public:
    // The pause scene: the snapshot, greyed, under a GamePause layer; ready to be pushed. A
    // missing snapshot leaves the picture out (with a warning). Back goes through flow; without
    // one it only warns. askBeforeLeaving: the level is under way, so back asks first.
    static engine::Scene* scene(engine::RenderTarget* snapshot, SceneFlow* flow,
                                bool askBeforeLeaving);

    static GamePause* create() { return engine::createObject<GamePause>(); }
    bool init() override;
    const char* className() const override { return "GamePause"; }
    void describeState(nlohmann::json& state) const override;

    // Stores the slider's value v as the sensitivity 40 + 40 v.
    void valueChanged(engine::Slider* sender);
    // Back to the paused game, as it stood.
    void menuContinueCallback(engine::Ref* sender);
    // Drops the paused game and fades to a new level-select scene; while the level is under way
    // it first asks "leave the level?" in the arrow's place.
    void menuBackCallback(engine::Ref* sender);

private:
    void leave();
    // Shows the question in place of the leave arrow, or the arrow again.
    void setAsking(bool asking);

    SceneFlow* flow_ = nullptr;
    bool askBeforeLeaving_ = false;
    engine::Node* back_ = nullptr;      // the leave arrow, a child of the menu
    LeaveQuestion* question_ = nullptr; // a child, made at the first question
    engine::Vec2 backPlace_{};
};

} // namespace coopdash
