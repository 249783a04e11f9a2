// The stored sound switch and its toggle.

#include "hud/SoundSwitch.h"

#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "platform/widgets/ToggleMenuItem.h"
#include "vocabulary/SettingsKeys.h"

#include <algorithm>

namespace coopdash {

using engine::Engine;

namespace {
// Both sides are cast because integer division would give 0 for every step below the top one. With
// 4 steps, step 2 gives 0.5.
float volumeAt(int step) {
    return static_cast<float>(step) / static_cast<float>(settings::kSoundVolumeSteps);
}
} // namespace

// Reads the live volume and not the stored switch, so it reflects the stored choice only after
// applyStored has run.
bool SoundSwitch::isOn() {
    return Engine::instance().audio().getEffectsVolume() > 0;
}

void SoundSwitch::set(bool on) {
    Engine& engine = Engine::instance();
    // Muting leaves the stored step alone, so turning the sound on again returns to the same
    // volume.
    engine.audio().setEffectsVolume(on ? volumeAt(volumeStep()) : 0.0f);
    engine.settings().setBool(settings::kSoundOn, on);
    // Played after the volume is set, so the chime is heard at the new level.
    if (on) {
        engine.audio().playEffect("sounds/whenDian.wav");
    }
}

void SoundSwitch::applyStored() {
    Engine& engine = Engine::instance();
    bool on = engine.settings().getBool(settings::kSoundOn, settings::kSoundOnDefault);
    engine.audio().setEffectsVolume(on ? volumeAt(volumeStep()) : 0.0f);
}

int SoundSwitch::volumeStep() {
    int stored =
        Engine::instance().settings().getInt(settings::kSoundVolume, settings::kSoundVolumeSteps);
    // The lower bound of 1 keeps "on" audible: a step of 0 would give volume 0, and isOn would
    // then report the sound as off.
    return std::clamp(stored, 1, settings::kSoundVolumeSteps);
}

void SoundSwitch::setVolumeStep(int step) {
    // Stored before set(true), which reads the step back from the store; the other way round, the
    // old volume would be applied.
    Engine::instance().settings().setInt(settings::kSoundVolume,
                                         std::clamp(step, 1, settings::kSoundVolumeSteps));
    set(true);
}

engine::ToggleMenuItem* SoundSwitch::createToggle(std::function<void()> switched) {
    auto* sound = engine::ImageMenuItem::create("image/sound.png", "image/sound.png", nullptr);
    auto* muted = engine::ImageMenuItem::create("image/sound2.png", "image/sound2.png", nullptr);
    // The toggle has already stepped to its other picture when its handler runs.
    auto* toggle = engine::ToggleMenuItem::create(
        [switched](engine::Ref*) {
            set(!isOn());
            // Runs after the switch, so the callback sees the new state. Calling an empty
            // std::function would throw.
            if (switched) {
                switched();
            }
        },
        {sound, muted});
    if (toggle != nullptr) {
        // The settings, pushed over the toggle's scene, may change the sound meanwhile.
        toggle->setIndexSource([] { return isOn() ? std::size_t{0} : std::size_t{1}; });
        toggle->setSelectedIndex(isOn() ? 0 : 1);
    }
    return toggle;
}

} // namespace coopdash
