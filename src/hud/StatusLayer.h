#pragma once

#include "hud/StatusDelegate.h"
#include "platform/Layer.h"
#include "platform/RefVector.h"

namespace engine {
class Action;
class Sprite;
} // namespace engine

namespace coopdash {

// The heads-up display of a level: the number of birds still to defeat at the top right, up to
// three life icons at the top left and a pause button. It carries out the level layer's
// reports and, when the level ends, shows the end-of-level panel on top of everything. The pause
// button and any key (while the game scene runs) push the pause scene over a snapshot of the
// whole game scene, this layer and its panels included.
class StatusLayer : public engine::Layer, public StatusDelegate {
public:
    static StatusLayer* create() { return engine::createObject<StatusLayer>(); }
    bool init() override;
    const char* className() const override { return "StatusLayer"; }

    void onGameStart() override {}
    void onGamePlaying(int value) override;
    void showLifes(int count) override;
    // Remembers the final number and starts the game-over panel.
    void onGameEnd(int value) override;
    // The victory picture; the buttons follow 0.5 s later.
    void onGameWin() override;

    // Captures the parent scene into a snapshot and pushes the pause scene built from it.
    void menuPauseCallback(engine::Ref* sender);

    // The defeat panel: the game-over picture now, the final number 0.5 s later.
    void fadeInGameOver();
    // The final number slides into place over 0.8 s, then the buttons follow.
    void jumpToScorePanel();
    // Unlocks the level after the stored one and shows the restart and next-level buttons.
    void fadeInRestartBtn();
    // The same level again, in a new game scene.
    void menuRestartCallback(engine::Ref* sender);
    // The next level in a new game scene; nothing at all after level 9.
    void menuNextLevelCallback(engine::Ref* sender);

    int getScore() const { return score; }
    void describeState(nlohmann::json& state) const override;

private:
    using Step = void (StatusLayer::*)();
    // The centre of the visible area as captured at creation.
    engine::Vec2 centre() const;
    // A panel picture at (cx, cy + rise); its fade-in only times the step to next.
    void showPanelPicture(const char* picture, float rise, Step next);
    // Stops what node is doing, runs action on it and, once that has ended, calls next.
    void runThen(engine::Node* node, engine::Action* action, Step next);

    engine::RefVector<engine::Sprite> lifeIcons; // left to right
    int score = 0; // the last number received; the final number of the defeat panel
    engine::Vec2 visibleOrigin;
    engine::Size visibleSize;
};

} // namespace coopdash
