#pragma once

// The end-of-level panels of the heads-up display: defeat and victory, and the restart and
// next-level buttons that follow them. Drawn into the status layer that owns them.

#include "hud/LevelProgress.h"
#include "vocabulary/VisibleArea.h"

#include <string>

namespace engine {
class Action;
class Layer;
class Node;
class Ref;
class Sprite;
} // namespace engine

namespace coopdash {

class SceneFlow;

// Adds its pictures, labels and buttons as children of the host layer, which must outlive the
// actions they run (they are its children, so it does). Not a node: the host's tree is the
// one the inspector shows.
class EndPanels {
public:
    // host: the layer to draw in; area: the visible area the panels centre on.
    void attach(engine::Layer* host, const VisibleArea& area);
    // Where restart and next level lead; until it is set, those buttons only warn.
    void setSceneFlow(SceneFlow* flow) { flow_ = flow; }

    // The defeat panel: the game-over picture now, the final number (birdsLeft) 0.5 s later,
    // sliding into place over 0.8 s, then the buttons.
    void showDefeat(int birdsLeft);
    // The victory picture with the win's time and the level's best, the win's stars and the
    // level's most; the buttons 0.5 s later.
    void showVictory(const LevelProgress::Win& win);

    // The same level again, in a new game scene.
    void menuRestartCallback(engine::Ref* sender);
    // The next level in a new game scene; after the last level, the finale.
    void menuNextLevelCallback(engine::Ref* sender);

private:
    using Step = void (EndPanels::*)();
    void jumpToScorePanel();
    // Shows the restart and next-level buttons (the level's end was stored already).
    void fadeInRestartBtn();
    // A panel picture at (cx, cy + rise); its fade-in only times the step to next.
    engine::Sprite* showPanelPicture(const char* picture, float rise, Step next);
    // Stops what node is doing, runs action on it and, once that has ended, calls next.
    void runThen(engine::Node* node, engine::Action* action, Step next);
    // A caption of the game's font under `above`, as its child, centred at y = dy below it.
    static void addCaption(engine::Node* above, const std::string& text, float dy, float scale);

    engine::Layer* host_ = nullptr;
    SceneFlow* flow_ = nullptr;
    VisibleArea area_{};
    int finalNumber_ = 0;
};

} // namespace coopdash
