// The stored vibration and reduced-motion choices.

#include "hud/PlayerChoices.h"

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "vocabulary/SettingsKeys.h"

namespace coopdash {

using engine::Engine;

// Until setVibrationOn has stored a value, the answer follows the stored sound switch and changes
// with it; from then on the two are independent.
bool PlayerChoices::vibrationOn() {
    engine::SettingsStore& store = Engine::instance().settings();
    return store.getBool(settings::kVibrationOn,
                         store.getBool(settings::kSoundOn, settings::kSoundOnDefault));
}

void PlayerChoices::setVibrationOn(bool on) {
    Engine::instance().settings().setBool(settings::kVibrationOn, on);
}

bool PlayerChoices::reducedMotion() {
    return Engine::instance().settings().getBool(settings::kReducedMotion, false);
}

// The store and the engine are told separately, so both calls are needed: one for the next launch,
// one for the running game.
void PlayerChoices::setReducedMotion(bool on) {
    Engine::instance().settings().setBool(settings::kReducedMotion, on);
    Engine::instance().setReducedMotion(on);
}

void PlayerChoices::applyStored() {
    Engine::instance().setReducedMotion(reducedMotion());
}

} // namespace coopdash
