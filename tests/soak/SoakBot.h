#pragma once

// A seeded player for long play through the scenario driver.

#include "platform/Geometry.h"
#include "soak/PlayRules.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace coopdash {
class ScenarioDriver;
} // namespace coopdash

// A seeded player that plays one level for a span of simulated time through the scenario
// driver, in this process: random taps, tilts (30 a second, as a phone sends them), pauses and
// resumes, slider drags, restarts, next levels, back keys, background and foreground, and now
// and then a chicken put right above or below a bird so that levels are won and lost. After
// every input and every frame it checks the PlayRules. The same seed plays the same game.
//
// Everything it sends is kept as a scenario script per launch of the game (the back key on the
// welcome screen ends a launch; the bot then launches again on the same settings file), so a
// broken rule can be replayed with `coopdash --headless --script`.
class SoakBot {
public:
    struct Options {
        int level = 1;     // the level it comes back to
        unsigned seed = 1; // its own choices and the calendar clock of the game
        long frames = 3600;
        engine::Size screen{272, 480};
        std::string folder; // for the settings file, screenshots and a failing script
    };
    struct Counts {
        long frames = 0;
        long launches = 0;
        long levelsStarted = 0;
        long wins = 0;
        long defeats = 0;
        long birdsBeaten = 0;
        long livesLost = 0;
        long pauses = 0;
        long backgrounds = 0;
    };

    explicit SoakBot(Options options);
    ~SoakBot();
    SoakBot(const SoakBot&) = delete;
    SoakBot& operator=(const SoakBot&) = delete;

    // Plays until the frames are spent or a rule breaks. True when every rule held.
    bool play();
    const Counts& counts() const { return counts_; }
    // What broke, where, and how to replay it; empty after a clean run.
    const std::string& failure() const { return failure_; }

private:
    enum class Screen { Welcome, LevelSelect, Game, Panel, Pause, Settings, Finale, Fading, Other };
    using Action = void (SoakBot::*)();
    struct Choice {
        int weight;
        Action action;
    };

    void launch();
    void send(const std::string& line);
    void runFrame();
    void observe();
    void fail(const std::string& what);
    void act();
    Screen screen() const;
    const LevelSample* levelInPlay() const;
    void count(const PlaySnapshot& now);

    // Input, in the words of a script.
    void tap(engine::Vec2 point);
    void key() { send("key"); }
    void tilt();
    void tapAnywhere();
    void tapStart();
    void toggleSound();
    void endOnWelcome();
    void tapTargetLevel();
    void tapAnyCell();
    void tapPauseButton();
    void meetBird();
    void placeChicken();
    void placeChickenAt(engine::Vec2 at, engine::Vec2 velocity);
    void pushChicken();
    void reseed();
    void tapRestart();
    void tapNextLevel();
    void tapContinue();
    void tapBack();
    // The yes of the pause scene's "leave the level?" (nothing there until it asks).
    void tapLeaveYes();
    void dragSlider();

    long draw(long count);              // 0 .. count - 1
    double uniform(double a, double b); // a .. b
    engine::Vec2 anywhere();
    engine::Vec2 centre() const;
    static std::string number(double value);

    Options options_;
    unsigned short random_[3];
    std::unique_ptr<coopdash::ScenarioDriver> driver_;
    std::ostringstream driverOut_;
    std::ostringstream driverErr_;
    std::istringstream line_;
    std::string script_;     // this launch's script
    long pendingFrames_ = 0; // "frames 1" lines not yet written into script_
    PlayRules rules_;
    PlaySnapshot last_;
    nlohmann::json settingsSeen_;
    long framesSinceFileRead_ = 0;
    engine::Size visible_{272, 480};
    double tiltX_ = 0;
    long backgroundFrames_ = 0; // left to spend in the background
    long endedFrame_ = -1;      // when the level in play reached its end, for the panel
    Counts counts_;
    std::string failure_;
};
