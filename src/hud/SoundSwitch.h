#pragma once

// Whether sound effects are heard, kept between runs, and the toggle that shows it.

#include <functional>

namespace engine {
class ToggleMenuItem;
}

namespace coopdash {

// Whether the game's sound effects are heard, and how loud: the one effect volume, kept between
// runs under "soundOn" and "soundVolume" (in steps). The title screen and the pause scene each
// show the switch as the same toggle; the settings scene steps the volume.
class SoundSwitch {
public:
    // True while effects are heard (the effect volume is above 0).
    static bool isOn();
    // Sets the volume to the stored step's, or 0, and stores the choice; turning sound on
    // plays a short chime.
    static void set(bool on);
    // At launch: the volume as stored (heard, at full volume, when nothing is).
    static void applyStored();
    // The stored step, 1 to settings::kSoundVolumeSteps (a stored value out of range is brought
    // within it).
    static int volumeStep();
    // Stores the step (brought within range), turns the sound on at it and plays the chime, so
    // the player hears the new volume.
    static void setVolumeStep(int step);

    // The speaker toggle, showing the sound as it is now: sub-item 0 the speaker, 1 the
    // speaker struck through. Each tap switches the sound, then calls switched (if any).
    static engine::ToggleMenuItem* createToggle(std::function<void()> switched);
};

} // namespace coopdash
