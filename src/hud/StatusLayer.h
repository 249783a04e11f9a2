#pragma once

// The heads-up display of a level; the level reports to it through StatusDelegate.

#include "hud/EndPanels.h"
#include "level/StatusDelegate.h"
#include "platform/Layer.h"
#include "platform/RefVector.h"
#include "vocabulary/VisibleArea.h"

#include <string>

namespace engine {
class Sprite;
} // namespace engine

namespace coopdash {

class EdgeFlash;

// The heads-up display of a level: the number of birds still to defeat at the top right (a
// bird beside it says what it counts), up to three life icons at the top left and a pause
// button. It carries out the level layer's reports and, when the level ends, has its
// EndPanels show the end-of-level panel on top of everything. The level's end is stored with
// LevelProgress at once (the next level unlocked; a win's time and stars, by the lives lost).
// A lost life flashes the screen's edge red, unless reduced motion is asked for. The pause button
// and any key (while the game scene runs) push the pause scene over a snapshot of the whole game
// scene, this layer and its panels included.
//
// The play clock counts the frames this layer runs from the end of the scene's fade-in (when the
// player can first act) to the level's end: paused or in the background, it stands still.
class StatusLayer : public engine::Layer, public StatusDelegate {
public:
    static StatusLayer* create() { return engine::createObject<StatusLayer>(); }
    bool init() override;
    const char* className() const override { return "StatusLayer"; }

    // Where restart, next level and back lead; until it is set, those buttons only warn.
    void setSceneFlow(SceneFlow* flow) {
        flow_ = flow;
        panels_.setSceneFlow(flow);
    }

    // Starts the play clock the first time the game scene's fade-in ends.
    void onEnterTransitionDidFinish() override;
    // The play clock's step.
    void update(float dt) override;

    void onGameStart() override {}
    void onGamePlaying(int value) override;
    // Shows count icons; a count below the last one shown (a life lost) also flashes the edge
    // and sends a short vibration pulse, unless sound is muted.
    void showLifes(int count) override;
    // Remembers the final number and starts the game-over panel.
    void onGameEnd(int value) override;
    // Records the win's time, shows the victory picture with this and the best time; the
    // buttons follow 0.5 s later.
    void onGameWin() override;

    // Captures the parent scene into a snapshot and pushes the pause scene built from it.
    void menuPauseCallback(engine::Ref* sender);

    int getScore() const { return score; }
    // Frames of play so far, or up to the level's end.
    int getPlayFrames() const { return playFrames; }
    void describeState(nlohmann::json& state) const override;

private:
    // Stops the play clock and unlocks the level after the stored one.
    void endLevel();
    void flashEdge();

    SceneFlow* flow_ = nullptr;
    engine::RefVector<engine::Sprite> lifeIcons; // left to right
    int score = 0; // the last number received; the final number of the defeat panel
    int playFrames = 0;
    int livesShown = 3; // as the icons start
    int livesLost = 0;
    EdgeFlash* edgeFlash_ = nullptr; // a child, made at the first lost life
    enum class Clock { NotStarted, Running, Stopped } clock = Clock::NotStarted;
    VisibleArea area_{}; // as captured at creation
    EndPanels panels_;
};

} // namespace coopdash
