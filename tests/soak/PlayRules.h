#pragma once

// The invariants long play must keep.

#include "soak/PlaySnapshot.h"

#include <optional>
#include <string>
#include <vector>

// The invariants long play must keep, judged on each snapshot and on how it follows the one
// before: lives 0 to 3, at most 2 eggs, the flock within its level's bound, birdsLeft never
// rising, only the game-state changes a level allows, the heads-up display agreeing with the
// level, finite positions and velocities, bodies near the world (the wrap holds), the scene
// stack changing only as the scene flow allows, nothing moving while paused or in the
// background, and the settings file always what the game believes, with locks only opening.
class PlayRules {
public:
    // Every broken rule, one sentence each; empty when all holds.
    std::vector<std::string> check(const PlaySnapshot& now);
    // A new launch of the game: the next snapshot follows none.
    void relaunch() { previous_.reset(); }

    // How far past the visible area (points) a body may be seen: a frame's travel beyond the
    // wrap margin of 15.
    static constexpr float kBodyMargin = 60;
    // How far a chicken that lost a life may fall in its 3 s below the screen (points).
    static constexpr float kDownFall = 2400;

private:
    void checkFrame(const PlaySnapshot& now, std::vector<std::string>& broken) const;
    void checkStack(const PlaySnapshot& now, std::vector<std::string>& broken) const;
    void checkLevel(const LevelSample& level, const PlaySnapshot& now,
                    std::vector<std::string>& broken) const;
    void checkBodies(const LevelSample& level, std::vector<std::string>& broken) const;
    void checkSettings(const PlaySnapshot& now, std::vector<std::string>& broken) const;
    const LevelSample* previousLevel(const void* identity) const;

    std::optional<PlaySnapshot> previous_;
};
