// Judging snapshots of long play against the game's invariants.

#include "soak/PlayRules.h"

#include "level/LevelLayer.h"
#include "level/LevelTable.h"
#include "vocabulary/SettingsKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace {

using State = coopdash::LevelLayer::GameState;

// Both the upper limit and the exact number a level must start with; checkLevel uses it for each,
// and for the life icons on the display.
constexpr int kMaxLives = 3;
constexpr std::size_t kMaxEggs = 2;
constexpr float kResponseLow = 40;
constexpr float kResponseHigh = 80;
constexpr float kDownY = -50; // where a chicken that lost a life is put

// Every effect the game plays.
constexpr std::array<const char*, 7> kSounds{
    "sounds/whenFly.wav",  "sounds/whenGetEgg.wav",   "sounds/whenHit.wav", "sounds/whenWin.wav",
    "sounds/whenLose.wav", "sounds/whenGameOver.wav", "sounds/whenDian.wav"};

// The changes of game state a level may make (an unchanged state is always fine).
struct StateChange {
    // Game states are held as plain numbers here, as in the level samples they are compared with.
    int from;
    int to;
};
// WON and GAME_OVER never stand on the left, so a finished level has to stay as it is. The pairs
// are matched against two consecutive snapshots, so two quick changes between them are judged as a
// single one.
constexpr std::array<StateChange, 5> kStateChanges{{{State::PLAYING, State::CHICKEN_DOWN},
                                                    {State::CHICKEN_DOWN, State::PLAYING},
                                                    {State::PLAYING, State::GAME_OVER},
                                                    {State::CHICKEN_DOWN, State::GAME_OVER},
                                                    {State::PLAYING, State::WON}}};

// How the scene stack may change, by the classes on it, bottom first.
enum class Bottom { Any, Same, NewAfterTheEnd };
struct Flow {
    const char* from;
    const char* to;
    // Any leaves the bottom scene unchecked, Same wants the very same scene object as before, and
    // NewAfterTheEnd wants a different one, with the old level finished.
    Bottom bottom;
};
// The left column doubles as the list of stacks that may exist at all: checkStack rejects a stack
// that is found only on the right. A new screen thus needs a row leading out of it as well as one
// leading in.
constexpr std::array<Flow, 13> kFlows{{
    {"WelcomeScene", "LevelSelectScene", Bottom::Any},                  // start button
    {"WelcomeScene", "WelcomeScene+SettingsScene", Bottom::Same},       // the gear
    {"WelcomeScene+SettingsScene", "WelcomeScene", Bottom::Same},       // back from the settings
    {"GameScene+Scene", "GameScene+Scene+SettingsScene", Bottom::Same}, // the pause's gear
    {"GameScene+Scene+SettingsScene", "GameScene+Scene", Bottom::Same},
    {"LevelSelectScene", "WelcomeScene", Bottom::Any},    // back key
    {"LevelSelectScene", "GameScene", Bottom::Any},       // an unlocked level's key
    {"GameScene", "GameScene+Scene", Bottom::Same},       // pause
    {"GameScene+Scene", "GameScene", Bottom::Same},       // continue
    {"GameScene+Scene", "LevelSelectScene", Bottom::Any}, // back from the pause scene
    {"GameScene", "GameScene", Bottom::NewAfterTheEnd},   // restart or next level
    {"GameScene", "FinaleScene", Bottom::NewAfterTheEnd}, // next level after the last
    {"FinaleScene", "LevelSelectScene", Bottom::Any},     // the finale's back arrow or key
}};

// Two entries of the classes GameScene and Scene give "GameScene+Scene". An empty stack gives
// "(none)", which matches no row of kFlows and is reported as a stack the flow never builds.
std::string signature(const std::vector<SceneEntry>& stack) {
    std::string text;
    for (const SceneEntry& scene : stack) {
        text += (text.empty() ? "" : "+") + scene.className;
    }
    return text.empty() ? "(none)" : text;
}

// 0 (muted) or one of the volume's steps.
bool isVolumeStep(float volume) {
    // The comparison is exact, so it holds only for a volume made by the same float division of a
    // step by the step count. Working out the volume another way, such as by adding up increments,
    // could miss by a rounding error.
    for (int step = 0; step <= coopdash::settings::kSoundVolumeSteps; ++step) {
        if (volume ==
            static_cast<float>(step) / static_cast<float>(coopdash::settings::kSoundVolumeSteps)) {
            return true;
        }
    }
    return false;
}

bool isFinal(int gameState) {
    return gameState == State::GAME_OVER || gameState == State::WON;
}

std::string levelName(const LevelSample& level) {
    return "level " + std::to_string(level.number) + (level.paused ? " (paused)" : "");
}

// Streams the parts one after another into one sentence. Game states come out as their numbers.
template <class... Parts> std::string say(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    return text.str();
}

// Exact equality is meant, as a held level has no step that could bring in rounding. The sizes are
// compared first because this form of std::equal reads as many elements from b as a has.
bool sameBodies(const LevelSample& a, const LevelSample& b) {
    return a.bodies.size() == b.bodies.size() &&
           std::equal(a.bodies.begin(), a.bodies.end(), b.bodies.begin(),
                      [](const BodySample& x, const BodySample& y) {
                          return x.className == y.className && x.position == y.position &&
                                 x.velocity == y.velocity;
                      });
}

// A lock key's value as the game reads it.
bool isLocked(const nlohmann::json& settings, int level) {
    // A key that is missing or not a boolean counts as the level's default, so writing that same
    // default out later is not seen as a change of lock.
    auto found = settings.find(coopdash::settings::levelLockKey(level));
    if (found == settings.end() || !found->is_boolean()) {
        return coopdash::settings::levelLockDefault(level);
    }
    return found->get<bool>();
}

// A missing or non-integer value gives 0, which lies below the first level. checkSettings relies
// on this to report a stored value of the wrong type through its range check.
int storedLevel(const nlohmann::json& settings) {
    auto found = settings.find(coopdash::settings::kLevelSelect);
    return found != settings.end() && found->is_number_integer() ? found->get<int>() : 0;
}

} // namespace

// The rules are all judged even after one has failed, so a single fault may give several
// sentences.
std::vector<std::string> PlayRules::check(const PlaySnapshot& now) {
    std::vector<std::string> broken;
    checkFrame(now, broken);
    checkStack(now, broken);
    for (const LevelSample& level : now.levels) {
        checkLevel(level, now, broken);
    }
    for (const std::string& node : now.nonFiniteNodes) {
        broken.push_back(say(node, " has a position that is not a finite number"));
    }
    checkSettings(now, broken);
    if (!isVolumeStep(now.effectVolume)) {
        broken.push_back(say("the effect volume is ", now.effectVolume, ", not 0 or a step of ",
                             coopdash::settings::kSoundVolumeSteps));
    }
    for (const std::string& sound : now.sounds) {
        if (std::find(kSounds.begin(), kSounds.end(), sound) == kSounds.end()) {
            broken.push_back(say("the game played ", sound, ", which is none of its sounds"));
        }
    }
    // Must come last: the checks above compare the new snapshot with the one kept here.
    previous_ = now;
    return broken;
}

void PlayRules::checkFrame(const PlaySnapshot& now, std::vector<std::string>& broken) const {
    if (!previous_) {
        return;
    }
    if (now.frame < previous_->frame) {
        broken.push_back(say("the frame count fell from ", previous_->frame, " to ", now.frame));
    }
    // The earlier snapshot decides, not the new one. After the game returns to the foreground a
    // snapshot has to be taken before the next frame runs, or that frame is reported as one run in
    // the background.
    if (!previous_->running && now.frame != previous_->frame) {
        broken.push_back(
            say("frames ran in the background (", previous_->frame, " to ", now.frame, ")"));
    }
}

void PlayRules::checkStack(const PlaySnapshot& now, std::vector<std::string>& broken) const {
    const std::string to = signature(now.stack);
    // This holds for the first snapshot too. An unknown stack ends the check here, so it is not
    // reported a second time as a forbidden change.
    if (std::none_of(kFlows.begin(), kFlows.end(), [&](const Flow& f) { return to == f.from; })) {
        broken.push_back("the scene stack is " + to + ", which the scene flow never builds");
        return;
    }
    // With no snapshot before, or one of an ended game or an empty stack, there is nothing to
    // judge a change against.
    if (!previous_ || previous_->ended || previous_->stack.empty()) {
        return;
    }
    const std::string from = signature(previous_->stack);
    // Ending the game is allowed from the welcome scene alone, judged by the stack as it was
    // before the end.
    if (now.ended && !previous_->ended && from != "WelcomeScene") {
        broken.push_back("the game ended from " + from);
    }
    if (now.stack == previous_->stack) {
        return;
    }
    // Neither stack can be empty here: the old one was tested above, and an empty new one is no
    // known stack.
    const bool sameBottom = previous_->stack.front() == now.stack.front();
    auto flow = std::find_if(kFlows.begin(), kFlows.end(),
                             [&](const Flow& f) { return from == f.from && to == f.to; });
    bool allowed = flow != kFlows.end();
    if (allowed && flow->bottom == Bottom::Same) {
        allowed = sameBottom;
    } else if (allowed && flow->bottom == Bottom::NewAfterTheEnd) {
        // A restart or next level needs the old level to have been seen as won or lost in the
        // previous snapshot; if it was still PLAYING there, the change is reported. When that
        // snapshot holds no level for the old bottom scene, only the new scene object is required.
        auto old = std::find_if(
            previous_->levels.begin(), previous_->levels.end(),
            [&](const LevelSample& l) { return l.scene == previous_->stack.front().identity; });
        allowed = !sameBottom && (old == previous_->levels.end() || isFinal(old->gameState));
    }
    if (!allowed) {
        broken.push_back("the scene stack went from " + from + " to " + to +
                         (sameBottom ? "" : " (a new bottom scene)") +
                         ", which the scene flow does not allow");
    }
}

// The pointer leads into previous_, so it is good only until check replaces that snapshot. It is
// null for a level that was not there before.
const LevelSample* PlayRules::previousLevel(const void* identity) const {
    if (!previous_) {
        return nullptr;
    }
    for (const LevelSample& level : previous_->levels) {
        if (level.identity == identity) {
            return &level;
        }
    }
    return nullptr;
}

void PlayRules::checkLevel(const LevelSample& level, const PlaySnapshot& now,
                           std::vector<std::string>& broken) const {
    const std::string name = levelName(level);
    if (level.lives < 0 || level.lives > kMaxLives) {
        broken.push_back(say(name, " has ", level.lives, " lives"));
    }
    if (level.eggs > kMaxEggs) {
        broken.push_back(say(name, " has ", level.eggs, " eggs lying"));
    }
    if (level.birds > level.birdBound) {
        broken.push_back(
            say(name, " has ", level.birds, " birds, more than its ", level.birdBound));
    }
    if (level.gameState == State::WON && level.birdsLeft > 0) {
        broken.push_back(say(name, " is won with ", level.birdsLeft, " birds left"));
    }
    if (level.gameState == State::GAME_OVER && level.lives != 0) {
        broken.push_back(say(name, " is over with ", level.lives, " lives"));
    }
    // Both sides being equal is the fault: a finished level that still has its chicken (true and
    // true), or an unfinished one without it (false and false).
    if (level.chickenIsChild == isFinal(level.gameState)) {
        broken.push_back(say(name, " in state ", level.gameState,
                             level.chickenIsChild ? " still holds" : " has lost", " the chicken"));
    }
    if (level.hasDisplay) {
        // Clamped so that a wrong number of lives, already reported above, is not reported again
        // through the icons: with -1 lives the display should show 0.
        const int shown = std::clamp(level.lives, 0, kMaxLives);
        // The stored score and the text actually drawn are compared separately, since either can
        // fall behind birdsLeft.
        if (level.displayScore != level.birdsLeft ||
            level.displayText != std::to_string(level.birdsLeft)) {
            broken.push_back(say(name, " has ", level.birdsLeft,
                                 " birds left but the display shows ", level.displayScore, " as \"",
                                 level.displayText, "\""));
        }
        if (level.displayLivesShown != shown) {
            broken.push_back(say(name, " has ", level.lives, " lives but the display shows ",
                                 level.displayLivesShown));
        }
    }
    checkBodies(level, broken);

    const LevelSample* before = previousLevel(level.identity);
    // A level seen for the first time must stand at its start values, so its first snapshot has to
    // be taken before a life is lost or a bird defeated.
    if (before == nullptr) {
        if (level.gameState != State::PLAYING || level.lives != kMaxLives ||
            level.birdsLeft != level.birdsToDefeat) {
            broken.push_back(say(name, " starts in state ", level.gameState, " with ", level.lives,
                                 " lives and ", level.birdsLeft, " birds to defeat"));
        }
        return;
    }
    if (level.birdsLeft > before->birdsLeft) {
        broken.push_back(
            say(name, ": birdsLeft rose from ", before->birdsLeft, " to ", level.birdsLeft));
    }
    if (level.gameState != before->gameState &&
        std::none_of(kStateChanges.begin(), kStateChanges.end(), [&](const StateChange& c) {
            return c.from == before->gameState && c.to == level.gameState;
        })) {
        broken.push_back(
            say(name, ": the game state went from ", before->gameState, " to ", level.gameState));
    }
    // Held (paused, or the whole game in the background): nothing of the level may change, and
    // a level resumed before any frame has run stands exactly where it was held.
    const bool held = (before->paused && level.paused) || !previous_->running ||
                      (before->paused && now.frame == previous_->frame);
    // A level that ran in the previous snapshot and is paused in this one may differ, since it can
    // have played on before the pause. From the second paused snapshot on it must stay the same.
    if (held && (!sameBodies(*before, level) || before->gameState != level.gameState ||
                 before->lives != level.lives || before->birdsLeft != level.birdsLeft)) {
        broken.push_back(name + " changed while it was held (paused or in the background)");
    }
}

void PlayRules::checkBodies(const LevelSample& level, std::vector<std::string>& broken) const {
    const std::string name = levelName(level);
    for (const BodySample& body : level.bodies) {
        if (!std::isfinite(body.velocity.x) || !std::isfinite(body.velocity.y)) {
            broken.push_back(say(name, ": a ", body.className, " has the velocity (",
                                 body.velocity.x, ", ", body.velocity.y, ")"));
            continue;
        }
        // Bodies that are not dynamic may lie anywhere, even outside the margin; only their
        // velocity is checked.
        if (!body.dynamic) {
            continue;
        }
        // A chicken that is down may be as low as -50 - 2400 = -2450; other dynamic bodies, and
        // the chicken in any other state, only down to -60.
        const float lowest = body.isChicken && level.gameState == State::CHICKEN_DOWN
                                 ? kDownY - kDownFall
                                 : -kBodyMargin;
        const engine::Vec2 p = body.position;
        // A NaN coordinate makes each of these comparisons false and passes here; such positions
        // are reported by check from nonFiniteNodes.
        if (p.x < -kBodyMargin || p.x > level.area.width + kBodyMargin || p.y < lowest ||
            p.y > level.area.height + kBodyMargin) {
            broken.push_back(say(name, ": a ", body.className, " is at (", p.x, ", ", p.y,
                                 "), far outside the world"));
        }
    }
}

void PlayRules::checkSettings(const PlaySnapshot& now, std::vector<std::string>& broken) const {
    const nlohmann::json& believed = now.believedSettings;
    if (now.settingsFileRead) {
        if (!now.settingsFileProblem.empty()) {
            // This branch has to come before the comparison, because settingsOnDisk holds no value
            // when the file could not be read or parsed.
            broken.push_back("the settings file: " + now.settingsFileProblem);
        } else if (*now.settingsOnDisk != believed) {
            broken.push_back("the settings file holds " + now.settingsOnDisk->dump() +
                             " but the game believes " + believed.dump());
        }
    }
    const int stored = storedLevel(believed);
    // A missing key is allowed, as no level need have been chosen yet. A key that is present must
    // hold a whole number from 1 to kLevelCount.
    if (believed.contains(coopdash::settings::kLevelSelect) &&
        (stored < 1 || stored > coopdash::kLevelCount)) {
        broken.push_back(
            say("the stored level is ", believed[coopdash::settings::kLevelSelect].dump()));
    }
    if (auto response = believed.find(coopdash::settings::kResponse); response != believed.end()) {
        // The type is tested first so that only numbers reach the range comparison. Both limits
        // are allowed: 40 and 80 pass.
        if (!response->is_number() || *response < kResponseLow || *response > kResponseHigh) {
            broken.push_back("the stored sensitivity is " + response->dump());
        }
    }
    if (!previous_) {
        return;
    }
    const nlohmann::json& before = previous_->believedSettings;
    // Goes one past the last level, because playing the last one may open the lock after it.
    for (int level = 1; level <= coopdash::kLevelCount + 1; ++level) {
        const bool was = isLocked(before, level);
        const bool is = isLocked(believed, level);
        // The level played is read from the previous settings, since the stored level may have
        // moved on with the unlock. If it was 2, only level 3 may open, so at most one lock can
        // open between two snapshots.
        if (!was && is) {
            broken.push_back(say("level ", level, " was locked again"));
        } else if (was && !is && level != storedLevel(before) + 1) {
            broken.push_back(say("level ", level, " was unlocked while level ", storedLevel(before),
                                 " was played"));
        }
    }
}
