#pragma once

// Whether sound effects are heard, kept between runs, and the toggle that shows it.

#include <functional>

namespace engine {
class ToggleMenuItem;
}

namespace coopdash {

// Whether the game's sound effects are heard: the one effect volume, 1 or 0, kept between runs
// under "soundOn". The title screen and the pause scene each show it as the same toggle.
class SoundSwitch {
public:
    // True while effects are heard (the effect volume is above 0).
    static bool isOn();
    // The effect played as sound is switched on.
    static constexpr const char* kSwitchedOn = "sounds/whenDian.wav";
    // Sets the volume to 1 or 0 and stores the choice; turning sound on plays a short chime.
    static void set(bool on);
    // At launch: the volume as stored (heard when nothing is).
    static void applyStored();

    // The speaker toggle, showing the sound as it is now: sub-item 0 the speaker, 1 the
    // speaker struck through. Each tap switches the sound, then calls switched (if any).
    static engine::ToggleMenuItem* createToggle(std::function<void()> switched);
};

} // namespace coopdash
