#pragma once

// The sound effects a level plays, by the moment each marks, and the list of them all, which
// the game scene loads before the level's first frame.

namespace coopdash::sounds {

inline constexpr const char* kFlap = "sounds/whenFly.wav";
inline constexpr const char* kEggTaken = "sounds/whenGetEgg.wav";
inline constexpr const char* kBirdBeaten = "sounds/whenHit.wav";
inline constexpr const char* kLevelWon = "sounds/whenWin.wav";
inline constexpr const char* kLifeLost = "sounds/whenLose.wav";
inline constexpr const char* kGameOver = "sounds/whenGameOver.wav";

inline constexpr const char* kLevelSounds[] = {kFlap,     kEggTaken, kBirdBeaten,
                                               kLevelWon, kLifeLost, kGameOver};

} // namespace coopdash::sounds
