// The first-play hint over level 1.

#include "hud/FirstPlayHint.h"

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/BitmapLabel.h"
#include "vocabulary/SettingsKeys.h"
#include "vocabulary/VisibleArea.h"

namespace coopdash {

namespace {
constexpr float kLineScale = 0.42f;
constexpr float kFirstLineRise = 110; // above the centre, clear of the chicken and the ground
constexpr float kLineSpacing = 24;
constexpr float kSideMargin = 12; // points clear of each side of the visible area
} // namespace

std::array<const char*, 3> FirstPlayHint::lines(engine::InputDevice device) {
    switch (device) {
    case engine::InputDevice::KeyboardAndMouse:
        return {"space or a click to flap", "the arrows to steer", "land on birds from above"};
    case engine::InputDevice::Controller:
        return {"A to flap", "the stick to steer", "land on birds from above"};
    case engine::InputDevice::Touch:
        break;
    }
    return {"tap to flap", "tilt to steer", "land on birds from above"};
}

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
    for (const char* text : lines(engine::Engine::instance().input().deviceInUse())) {
        auto* line = engine::BitmapLabel::create(text, "fonts/futura-48.fnt");
        float width = line->getContentSize().width;
        float room = w - 2 * kSideMargin;
        line->setScale(width * kLineScale > room ? room / width : kLineScale);
        line->setPosition(cx, y);
        addChild(line);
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
    std::function<void()> dismissed = std::move(dismissed_);
    dismissed_ = nullptr;
    retain(); // the handler may look at the scene it leaves
    removeFromParent(true);
    if (dismissed) {
        dismissed();
    }
    release();
}

} // namespace coopdash
