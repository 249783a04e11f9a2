#pragma once

// The scene changes the heads-up display asks for (restart, next level, back to level
// selection, the finale), as an interface: the HUD sits below the scenes and does not name them.
// The scenes' folder implements it (scenes/GameFlow.h); the HUD holds it as a plain pointer, never
// owning it.

namespace coopdash {

class SceneFlow {
public:
    // The level stored in "levelSelect" again, in a new game scene (a 1-second fade).
    virtual void restartLevel() = 0;
    // Stores level as "levelSelect" and fades to a new game scene that plays it.
    virtual void startLevel(int level) = 0;
    // Drops the paused game above the game scene and fades to level selection.
    virtual void backToLevelSelect() = 0;
    // Fades to the finale that follows the last level: the levels won, their times and stars.
    virtual void showFinale() = 0;

protected:
    ~SceneFlow() = default;
};

} // namespace coopdash
