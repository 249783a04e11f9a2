// A level played by the bot and recorded (input, physics, outcome), and its replay.

#pragma once

#include "InputScript.h"
#include "floors/PhysicsScript.h"

#include <cstddef>
#include <string>

namespace bench {

class GameSession;

// Where a level stands: enough to tell two runs of it apart.
struct LevelOutcome {
    int gameState = 0;
    int lives = 0;
    int birdsLeft = 0;
    std::size_t birds = 0;
    std::size_t eggs = 0;
    engine::Vec2 chicken;
    bool operator==(const LevelOutcome&) const = default;
    std::string describe() const;
    // The running level's, or all zero when no level runs.
    static LevelOutcome of(const GameSession& session);
};

// One level played by the bot for a number of frames from its start: its input, its physics,
// and where it ended.
struct LevelRun {
    int level = 0;
    long frames = 0;
    InputScript inputs;
    floors::PhysicsScript physics;
    LevelOutcome outcome;
    long endedAt = -1; // the frame after which the level was won or lost, or -1
};

// Starts level in session and lets the bot play frames frames, recording as it goes.
LevelRun recordLevelRun(GameSession& session, int level, long frames);
// The same for the level already running in session (its scene on top, its first frame not yet
// run): leadFrames frames without input first (the fade that brings it in, when the menus
// opened it), recorded with its physics, then the bot's frames frames.
LevelRun recordRunningLevel(GameSession& session, int level, long leadFrames, long frames);

// A recorded run played again from its input alone, one frame at a time.
class LevelReplay {
public:
    // Both must outlive the replay. Starts the level.
    LevelReplay(GameSession& session, const LevelRun& run);
    // The level anew, at its first frame.
    void restart();
    bool done() const { return frame_ >= run_.frames; }
    // Delivers the frame's input and runs it.
    void frame();
    long framesRun() const { return frame_; }

private:
    GameSession& session_;
    const LevelRun& run_;
    long frame_ = 0;
    std::size_t nextInput_ = 0;
};

} // namespace bench
