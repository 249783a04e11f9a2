// The first-play hint over level 1.

#include "hud/FirstPlayHint.h"

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/BitmapLabel.h"
#include "vocabulary/SettingsKeys.h"
#include "vocabulary/VisibleArea.h"

#include <array>

namespace coopdash {

namespace {
// Shows three caption lines over the level and takes them away at the first touch or when a timer
// runs out. createForLevel decides whether there is a hint at all, and init builds the lines and
// the touch listener. The timer starts only when the scene's transition has finished, and both
// ways out end in dismiss.
constexpr float kLineScale = 0.42f;
constexpr float kFirstLineRise = 110; // above the centre, clear of the chicken and the ground
constexpr float kLineSpacing = 24;
constexpr std::array<const char*, 3> kLines{"tap to flap", "tilt to steer",
                                            "land on birds from above"};
} // namespace

FirstPlayHint* FirstPlayHint::createForLevel(int level) {
    engine::SettingsStore& store = engine::Engine::instance().settings();
    if (level != 1 || store.getBool(settings::kFirstPlayHintShown, false)) {
        return nullptr;
    }
    // Recorded when the hint is made, not when it is dismissed, so leaving the level early still
    // uses it up.
    store.setBool(settings::kFirstPlayHintShown, true);
    return create();
}

bool FirstPlayHint::init() {
    if (!Layer::init()) {
        return false;
    }
    const auto [ox, oy, w, h, cx, cy] = VisibleArea::current();
    float y = cy + kFirstLineRise;
    for (const char* text : kLines) {
        auto* line = engine::BitmapLabel::create(text, "fonts/futura-48.fnt");
        line->setScale(kLineScale);
        line->setPosition(cx, y);
        addChild(line);
        // The lines end up 110, 86 and 62 points above the centre.
        y -= kLineSpacing;
    }
    auto* touches = engine::TouchListener::create();
    touches->onBegan = [this](const engine::Touch&) {
        dismiss();
        return false; // the touch goes on to the level and the buttons as if no hint were here
    };
    engine::Engine::instance().input().add(touches, this);
    return true;
}

void FirstPlayHint::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Without this guard a second call would schedule the timer again.
    if (!timing_) {
        timing_ = true;
        scheduleOnce(&FirstPlayHint::timeUp, kSeconds);
    }
}

void FirstPlayHint::timeUp(float) {
    dismiss();
}

void FirstPlayHint::dismiss() {
    removeFromParent(true);
}

} // namespace coopdash
