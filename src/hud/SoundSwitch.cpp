// The stored sound switch and its toggle.

#include "hud/SoundSwitch.h"

#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "platform/widgets/ToggleMenuItem.h"
#include "vocabulary/SettingsKeys.h"

namespace coopdash {

using engine::Engine;

bool SoundSwitch::isOn() {
    return Engine::instance().audio().getEffectsVolume() > 0;
}

void SoundSwitch::set(bool on) {
    Engine& engine = Engine::instance();
    engine.audio().setEffectsVolume(on ? 1.0f : 0.0f);
    engine.settings().setBool(settings::kSoundOn, on);
    if (on) {
        engine.audio().playEffect(kSwitchedOn);
    }
}

void SoundSwitch::applyStored() {
    Engine& engine = Engine::instance();
    bool on = engine.settings().getBool(settings::kSoundOn, settings::kSoundOnDefault);
    engine.audio().setEffectsVolume(on ? 1.0f : 0.0f);
}

engine::ToggleMenuItem* SoundSwitch::createToggle(std::function<void()> switched) {
    auto* sound = engine::ImageMenuItem::create("image/sound.png", "image/sound.png", nullptr);
    auto* muted = engine::ImageMenuItem::create("image/sound2.png", "image/sound2.png", nullptr);
    // The toggle has already stepped to its other picture when its handler runs.
    auto* toggle = engine::ToggleMenuItem::create(
        [switched](engine::Ref*) {
            set(!isOn());
            if (switched) {
                switched();
            }
        },
        {sound, muted});
    if (toggle != nullptr) {
        toggle->setSelectedIndex(isOn() ? 0 : 1);
    }
    return toggle;
}

} // namespace coopdash
