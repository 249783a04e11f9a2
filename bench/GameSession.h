// The game on the headless backend, launched alike every time, for the bench to measure.

#pragma once

#include <memory>

namespace engine {
class HeadlessBackend;
class Scene;
} // namespace engine

namespace coopdash {
class LevelLayer;
} // namespace coopdash

namespace bench {

// The game on the headless backend as the tests run it: launched as the device launches it,
// with a fresh in-memory store and the calendar clock fixed, so each level seeds its random
// draws alike every time. One session at a time (the engine is one per process).
class GameSession {
public:
    // scale: device pixels a point, as a window at that scale draws (the screen is the phone's
    // design size times it, the pictures stretched linearly as the window stretches them).
    explicit GameSession(int scale = 1);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::HeadlessBackend& device() { return *backend_; }
    // A new game scene of that level (1 to 9), running at once, as a restart builds it but
    // without the fade; what ran before is gone, and the shared chicken starts from the same
    // motion state every time (see freshChicken).
    void start(int level);
    // The level layer of the running scene, or null (the pause scene is on top, say).
    coopdash::LevelLayer* level() const;
    void frames(long count);
    // The back key: the heads-up display pushes the pause scene over the level.
    void pause();
    // Draws the screen as the window does for each frame shown, and presents it.
    void draw();

    // The calendar time every level seeds its draws from.
    static constexpr long kClock = 1700000000;
    // The device's screen in pixels: the phone's design size at one pixel a point.
    static constexpr int kScreenWidth = 272;
    static constexpr int kScreenHeight = 480;

private:
    // The chicken is one object for the whole process: a level starts with the motion state
    // (standing, flying, facing) the level before left it in, and the first tilt acts by it.
    // A level played again must be the same game, so every start takes it from one state:
    // standing, facing right, no animation running.
    static void freshChicken();
    std::unique_ptr<engine::HeadlessBackend> backend_;
};

} // namespace bench
