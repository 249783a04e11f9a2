// The pause scene's controls: continue, back (through the scene flow), sensitivity, sound.

#include "hud/GamePause.h"

#include "hud/HudStyle.h"
#include "hud/LeaveQuestion.h"
#include "hud/SceneFlow.h"
#include "hud/SettingsScene.h"
#include "hud/SoundSwitch.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/RenderTarget.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "platform/widgets/ToggleMenuItem.h"
#include "vocabulary/SettingsKeys.h"

#include <nlohmann/json.hpp>

namespace coopdash {

using engine::Engine;

namespace {
// Slider value v (0..1) is the sensitivity kResponseMin + kResponseSpan * v.
constexpr float kResponseSpan = settings::kResponseMax - settings::kResponseMin;
// 166 of 255 is about 65% in each channel, equal in all three so that the picture takes on no hue.
constexpr engine::Color3 kSnapshotGrey{166, 166, 166};
// The sound toggle sits under the slider's caption.
constexpr float kSoundToggleDrop = 110;
// The settings' gear, right of the sound toggle.
constexpr float kGearBeside = 55;
// The leave question's words stand this far above the arrow.
constexpr float kQuestionRise = 55;

constexpr const char* kContinue = "image/CloseNormal.png";
constexpr const char* kContinuePressed = "image/CloseSelected.png";
constexpr const char* kBack = kBackArrowPicture;
constexpr const char* kSliderTrack = "image/rectangle2.png";
constexpr const char* kSliderFill = "image/rectangle.png";
constexpr const char* kSliderThumb = "image/feather.png";
constexpr const char* kSliderCaption = "image/sensibility.png";
constexpr const char* kPictures[] = {kContinue,
                                     kContinuePressed,
                                     kBack,
                                     kSliderTrack,
                                     kSliderFill,
                                     kSliderThumb,
                                     kSliderCaption,
                                     SettingsScene::kGearPicture,
                                     SoundSwitch::kOnPicture,
                                     SoundSwitch::kOffPicture};
} // namespace

// The span looks into a static array and needs no owner.
std::span<const char* const> GamePause::pictures() {
    return kPictures;
}

engine::Scene* GamePause::scene(engine::RenderTarget* snapshot, SceneFlow* flow,
                                bool askBeforeLeaving) {
    engine::Size size = Engine::instance().getVisibleSize();
    auto* scene = engine::Scene::create();
    GamePause* controls = GamePause::create();
    // Set after create(), so init() can't rely on either value. The button handlers read them when
    // pressed, by which time both are in place.
    controls->flow_ = flow;
    controls->askBeforeLeaving_ = askBeforeLeaving;
    // The order of 1 keeps the controls above the snapshot, though the snapshot is added after
    // them.
    scene->addChild(controls, 1);
    // The scene is already complete enough to use here: the controls work without a picture behind
    // them.
    if (snapshot == nullptr) {
        engine::Log::warn("GamePause: no snapshot of the game; the pause scene shows none");
        return scene;
    }
    auto* picture = engine::Sprite::createWithTexture(snapshot->getTexture());
    picture->setPosition(size.width / 2, size.height / 2);
    // A render target keeps its rows bottom-up.
    picture->setFlippedY(true);
    picture->setColor(kSnapshotGrey);
    scene->addChild(picture);
    return scene;
}

bool GamePause::init() {
    if (!Layer::init()) {
        return false;
    }
    Engine& engine = Engine::instance();
    engine::Size size = engine.getVisibleSize();
    const float cx = size.width / 2;
    const float cy = size.height / 2;

    auto* resume = engine::ImageMenuItem::create(
        kContinue, kContinuePressed, [this](engine::Ref* sender) { menuContinueCallback(sender); });
    resume->setPosition(cx + 25, cy + 30);
    auto* back = engine::ImageMenuItem::create(
        kBack, kBack, [this](engine::Ref* sender) { menuBackCallback(sender); });
    // Kept for setAsking(), which puts the question's no button on this very spot.
    backPlace_ = {cx - 25, cy + 30};
    back->setPosition(backPlace_);
    back_ = back;
    auto* sound = SoundSwitch::createToggle(nullptr);
    sound->setPosition(cx, cy - kSoundToggleDrop);
    auto* gear = SettingsScene::createGearButton();
    gear->setPosition(cx + kGearBeside, cy - kSoundToggleDrop);
    auto* menu = engine::Menu::create({resume, back, sound, gear});
    // With the menu at the origin, its items' positions are also positions in this layer. The
    // question is a child of the layer, not of the menu, and relies on this to land on the arrow.
    menu->setPosition(0, 0);
    addChild(menu, 2);

    auto* slider = engine::Slider::create(kSliderTrack, kSliderFill, kSliderThumb);
    slider->setMinimumAllowedValue(0);
    slider->setMaximumAllowedValue(5);
    float response = engine.settings().getFloat(settings::kResponse, settings::kResponseDefault);
    // The inverse of valueChanged(). With a lowest sensitivity of 40 and a span of 40, a stored 60
    // puts the slider at 0.5.
    slider->setValue((response - settings::kResponseMin) / kResponseSpan);
    slider->setPosition(cx, cy - 30);
    // setValue above sends no value-changed event, so opening the pause scene writes nothing;
    // only a touch that moves the value stores a new sensitivity.
    slider->addValueChangedHandler([this](engine::Slider* sender) { valueChanged(sender); });
    addChild(slider);

    auto* caption = engine::Sprite::create(kSliderCaption);
    caption->setPosition(cx, cy - 60);
    addChild(caption);

    // A pad's B, Back or Start goes back to the level, as Start paused it. The keys do nothing
    // here, as ever: a key that pauses a level must not also resume it.
    auto* pad = engine::PadListener::create();
    pad->onPressed = [this](engine::PadButton button) {
        bool leaves = button == engine::PadButton::B || button == engine::PadButton::Back ||
                      button == engine::PadButton::Start;
        if (leaves) {
            // The callback ignores its sender, so null will do.
            menuContinueCallback(nullptr);
        }
        // True for the three buttons acted on here, false for the others.
        return leaves;
    };
    engine.input().add(pad, this);
    return true;
}

void GamePause::describeState(nlohmann::json& state) const {
    state["soundOn"] = SoundSwitch::isOn();
}

// Each change goes straight to the settings, so there is nothing left to save when the scene
// closes. A slider value of 0.25 is stored as 0.25 * 40 + 40 = 50.
void GamePause::valueChanged(engine::Slider* sender) {
    Engine::instance().settings().setFloat(settings::kResponse, sender->getValue() * kResponseSpan +
                                                                    settings::kResponseMin);
}

// Both the continue button and the pad end up here. Popping uncovers the game scene that the pause
// was pushed over, so no new scene is built and no flow is needed.
void GamePause::menuContinueCallback(engine::Ref*) {
    Engine::instance().popScene();
}

// The arrow leaves at once or opens the question, depending on what scene() was told. In the
// second case leave() runs from the question's yes.
void GamePause::menuBackCallback(engine::Ref*) {
    if (askBeforeLeaving_) {
        setAsking(true);
        return;
    }
    leave();
}

void GamePause::setAsking(bool asking) {
    // Built at the first question and kept, so asking again just shows the same node. Its handlers
    // hold a plain pointer to this layer, which is its parent.
    if (question_ == nullptr) {
        const engine::Size size = Engine::instance().getVisibleSize();
        question_ = LeaveQuestion::create(
            backPlace_, {size.width / 2, backPlace_.y + kQuestionRise}, [this] { leave(); },
            [this] { setAsking(false); });
        // Order 3 puts the question above the menu, which has 2.
        addChild(question_, 3);
    }
    // The two are switched together because the no button and the arrow share one place: shown at
    // once, they would overlap. The question is built hidden, so the first call needs this line
    // too.
    question_->setVisible(asking);
    back_->setVisible(!asking);
}

// Reached from the arrow when no question is due, and from the question's yes. Without a flow the
// pause scene stays as it is.
void GamePause::leave() {
    if (flow_ == nullptr) {
        engine::Log::warn("GamePause: no scene flow set; back does nothing");
        return;
    }
    flow_->backToLevelSelect();
}

} // namespace coopdash
