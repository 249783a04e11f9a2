#pragma once

// The player's stored choices beyond sound: vibration and reduced motion.

namespace coopdash {

// The stored choices that change how the game feels, not how it plays: none of them changes a
// body, a timer or a random draw of a level.
class PlayerChoices {
public:
    // Whether a lost life shakes the device ("vibrationOn"; without it, as the sound switch).
    static bool vibrationOn();
    static void setVibrationOn(bool on);
    // Lighter rain and snow, no fireworks, no screen flash ("reducedMotion").
    static bool reducedMotion();
    // Stores it and hands it to the engine's effects.
    static void setReducedMotion(bool on);
    // At launch: the stored choices to the engine.
    static void applyStored();
};

} // namespace coopdash
