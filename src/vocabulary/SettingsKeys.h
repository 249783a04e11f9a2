#pragma once

// The stored settings' keys and defaults, shared by every game folder; the bottom layer.

#include <string>

namespace coopdash {

// The stored settings the game keeps between runs: every reader and writer uses these.
namespace settings {

// Integer: the number of the level to play, 1 to 9.
inline constexpr const char* kLevelSelect = "levelSelect";
// Default when the game scene reads it.
inline constexpr int kLevelSelectDefaultForGame = 1;
// Default when the end-of-level panel and its next-level button read it.
inline constexpr int kLevelSelectDefaultForPanel = 0;

// Boolean per level, "isLevel<N>Lock": true when the level is locked. Only ever written false.
std::string levelLockKey(int level);
// Level 1 is open on a fresh installation; the others are locked.
inline bool levelLockDefault(int level) {
    return level != 1;
}

// Float: the tilt sensitivity; the pause scene's slider keeps it from kResponseMin to
// kResponseMax (the file can hold anything).
inline constexpr const char* kResponse = "response";
inline constexpr float kResponseDefault = 60.0f;
inline constexpr float kResponseMin = 40.0f;
inline constexpr float kResponseMax = 80.0f;

// Integer per level, "level<N>BestFrames": the quickest win of the level, in frames of play
// (1/60 s each). Absent (or not a positive integer) while the level has never been won.
std::string bestFramesKey(int level);
// Integer per level, "level<N>Stars": the most stars a win of the level has earned, 1 to 3 (by
// lives kept). Absent on a won level from before stars were kept: it counts as 1.
std::string starsKey(int level);

// Boolean: false while every sound effect is muted; the sound toggles write it.
inline constexpr const char* kSoundOn = "soundOn";
inline constexpr bool kSoundOnDefault = true;

// Boolean: true once the first-play hint has been shown at a start of level 1.
inline constexpr const char* kFirstPlayHintShown = "firstPlayHintShown";

// Integer: the sound's volume in steps, 1 to kSoundVolumeSteps (full, without it); while the
// sound is on, the effect volume is step / kSoundVolumeSteps.
inline constexpr const char* kSoundVolume = "soundVolume";
inline constexpr int kSoundVolumeSteps = 5;

// Boolean: whether a lost life shakes the device. Without it, as "soundOn" says (files from
// when the sound switch muted the vibration too read as they did).
inline constexpr const char* kVibrationOn = "vibrationOn";

// Boolean: lighter rain and snow, no fireworks, no screen flash. False without it.
inline constexpr const char* kReducedMotion = "reducedMotion";

// The desktop's window as the player left it: full screen (boolean), and its size out of full
// screen in the desktop's pixels (integers). Without them the window opens at its own size.
inline constexpr const char* kWindowFullScreen = "windowFullScreen";
inline constexpr const char* kWindowWidth = "windowWidth";
inline constexpr const char* kWindowHeight = "windowHeight";

} // namespace settings
} // namespace coopdash
