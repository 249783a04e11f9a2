// The settings scene's rows, each stored as the player changes it.

#include "hud/SettingsScene.h"

#include "hud/FirstPlayHint.h"
#include "hud/HudStyle.h"
#include "hud/PlayerChoices.h"
#include "hud/SoundSwitch.h"
#include "platform/Engine.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/ArrivalWait.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "platform/widgets/ToggleMenuItem.h"
#include "vocabulary/FileParts.h"
#include "vocabulary/SettingsKeys.h"
#include "vocabulary/VisibleArea.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace coopdash {

using engine::Engine;

namespace {
constexpr float kTitleRise = 180;    // the heading, above the centre
constexpr float kFirstRowRise = 120; // the first row, above the centre
// With a window there are five rows, at 120, 68, 16, -36 and -88 from the centre, which leaves the
// last one 97 above the back arrow at -185. Another row would land at -140.
constexpr float kRowSpacing = 52;
constexpr float kCaptionScale = 0.4f;
constexpr float kTitleScale = 0.6f;
constexpr float kCaptionLeft = 20;  // from the visible area's left edge
constexpr float kControlRight = 70; // a row's switch, right of the centre
// Around the control column at 70, the minus sits at 28 and the plus at 112, right of the centre.
constexpr float kStepSpread = 42;   // the minus and plus, either side of the volume
constexpr float kBackDrop = 185;    // the back arrow, below the centre

constexpr const char* kBackground = "image/00.png";
constexpr const char* kSwitchOn = "image/switchOn.png";
constexpr const char* kSwitchOff = "image/switchOff.png";
constexpr const char* kMinus = "image/minus.png";
constexpr const char* kPlus = "image/plus.png";
constexpr const char* kQuestion = "image/question.png";
constexpr const char* kBack = kBackArrowPicture;
// pictures() hands out this array, so a picture newly used by the scene has to be added here as
// well. The gear is listed although it is drawn on other scenes.
constexpr const char* kPictures[] = {
    kBackground, kSwitchOn, kSwitchOff, kMinus,
    kPlus,       kQuestion, kBack,      SettingsScene::kGearPicture};

// A switch showing the choice (sub-item 0 on, 1 off) as get reads it; a tap stores the other.
engine::ToggleMenuItem* createSwitch(bool (*get)(), void (*set)(bool)) {
    // The two sub-items carry no handler of their own; the toggle's handler does the storing. It
    // negates what get returns instead of reading the toggle's index, so the stored choice decides
    // and not the picture. If get gives true, a tap stores false and the matching index becomes 1.
    auto* shown = engine::ImageMenuItem::create(kSwitchOn, kSwitchOn, nullptr);
    auto* hidden = engine::ImageMenuItem::create(kSwitchOff, kSwitchOff, nullptr);
    auto* toggle =
        engine::ToggleMenuItem::create([get, set](engine::Ref*) { set(!get()); }, {shown, hidden});
    if (toggle != nullptr) {
        // Lets the toggle look the choice up again, so its picture can follow a change made other
        // than by tapping it.
        toggle->setIndexSource([get] { return get() ? std::size_t{0} : std::size_t{1}; });
        toggle->setSelectedIndex(get() ? 0 : 1);
    }
    return toggle;
}

// This pair gives the window mode the plain function signatures createSwitch takes. Full screen is
// read from the window itself, not from the settings store.
bool isFullscreen() {
    return Engine::instance().windowMode().isFullscreen();
}
void setFullscreen(bool on) {
    Engine::instance().windowMode().setFullscreen(on);
}
} // namespace

std::span<const char* const> SettingsScene::pictures() {
    return kPictures;
}

engine::MenuItem* SettingsScene::createGearButton() {
    return engine::ImageMenuItem::create(kGearPicture, kGearPicture, [](engine::Ref* sender) {
        // The scene is created inside the callback, not at the tap, so none of its sprites are
        // built before ArrivalWait runs it for the menus' part.
        engine::ArrivalWait::runWhenIn(dynamic_cast<engine::Node*>(sender), file_parts::kMenus, [] {
            Engine::instance().pushScene(SettingsScene::create());
        });
    });
}

bool SettingsScene::init() {
    if (!Scene::init()) {
        return false;
    }
    Engine& engine = Engine::instance();
    const auto [ox, oy, w, h, cx, cy] = VisibleArea::current();

    auto* background = engine::Sprite::create(kBackground);
    background->setPosition(cx, cy);
    addChild(background);
    // Everything but the background hangs under this node, so hiding it clears the whole page for
    // the hint while the background stays.
    rows_ = engine::Node::create();
    addChild(rows_);
    auto* title = engine::BitmapLabel::create("settings", kHudFont);
    title->setScale(kTitleScale);
    title->setPosition(cx, cy + kTitleRise);
    rows_->addChild(title);

    std::vector<engine::MenuItem*> items;
    float y = cy + kFirstRowRise;
    // Captures y by reference: an item lands at the height y has when place is called, so y must
    // be stepped down before a row's items are placed. The items are gathered here and become one
    // menu at the end.
    auto place = [&](engine::MenuItem* item, float x) {
        item->setPosition(x, y);
        items.push_back(item);
    };
    addCaption("volume", y);
    place(engine::ImageMenuItem::create(
              kMinus, kMinus, [this](engine::Ref* sender) { menuVolumeDownCallback(sender); }),
          cx + kControlRight - kStepSpread);
    volume_ = engine::BitmapLabel::create("", kHudFont);
    volume_->setScale(kCaptionScale);
    volume_->setPosition(cx + kControlRight, y);
    rows_->addChild(volume_);
    place(engine::ImageMenuItem::create(
              kPlus, kPlus, [this](engine::Ref* sender) { menuVolumeUpCallback(sender); }),
          cx + kControlRight + kStepSpread);
    // Needs volume_ to exist already. The vibration switch does not yet, which is why showVolume
    // checks it for null.
    showVolume();

    y -= kRowSpacing;
    addCaption("vibration", y);
    // Kept in a member, unlike the other switches, because a volume step can change its answer
    // too.
    vibration_ = createSwitch(&PlayerChoices::vibrationOn, &PlayerChoices::setVibrationOn);
    place(vibration_, cx + kControlRight);

    y -= kRowSpacing;
    addCaption("less motion", y);
    place(createSwitch(&PlayerChoices::reducedMotion, &PlayerChoices::setReducedMotion),
          cx + kControlRight);

    // Without a window this row is left out and y is not stepped, so "how to play" moves up from
    // -88 to -36.
    if (engine.windowMode().hasWindow()) {
        y -= kRowSpacing;
        addCaption("full screen", y);
        place(createSwitch(&isFullscreen, &setFullscreen), cx + kControlRight);
    }

    y -= kRowSpacing;
    addCaption("how to play", y);
    place(engine::ImageMenuItem::create(
              kQuestion, kQuestion, [this](engine::Ref* sender) { menuHowToPlayCallback(sender); }),
          cx + kControlRight);

    // Set from the centre and not from the last row, so the arrow stays in place with four rows or
    // five.
    y = cy - kBackDrop;
    place(engine::ImageMenuItem::create(kBack, kBack,
                                        [this](engine::Ref* sender) { menuBackCallback(sender); }),
          cx);

    auto* menu = engine::Menu::create(items);
    // The items' positions already include the visible area's centre, so the menu must add no
    // offset of its own.
    menu->setPosition(0, 0);
    rows_->addChild(menu);

    auto* keys = engine::KeyListener::create();
    // The key code is ignored: whichever key this listener reports first dismisses a showing hint,
    // and only with no hint does it close the settings.
    keys->onReleased = [this](engine::KeyCode) {
        if (hint_ != nullptr) {
            hint_->dismiss();
        } else {
            menuBackCallback(nullptr);
        }
    };
    engine.input().add(keys, this);
    return true;
}

void SettingsScene::addCaption(const char* text, float y) {
    auto* caption = engine::BitmapLabel::create(text, kHudFont);
    caption->setScale(kCaptionScale);
    // Anchored at the middle of its left edge, so captions of different lengths start at the same
    // x and centre on their row's height.
    caption->setAnchorPoint({0, 0.5f});
    caption->setPosition(VisibleArea::current().ox + kCaptionLeft, y);
    rows_->addChild(caption);
}

void SettingsScene::showVolume() {
    // While muted the text is "off", although the stored step is kept; volumeStep never returns 0,
    // so it cannot tell silence by itself.
    std::string text = SoundSwitch::isOn() ? std::to_string(SoundSwitch::volumeStep()) + "/" +
                                                 std::to_string(settings::kSoundVolumeSteps)
                                           : "off";
    volume_->setString(text);
    // Without its own key, vibration follows the sound switch, which a step may have turned.
    if (vibration_ != nullptr) {
        vibration_->setSelectedIndex(PlayerChoices::vibrationOn() ? 0 : 1);
    }
}

// At step 1 this asks for 0, which setVolumeStep brings back to 1, so the minus button never mutes
// the sound.
void SettingsScene::menuVolumeDownCallback(engine::Ref*) {
    // From silence the first step is the lowest volume.
    SoundSwitch::setVolumeStep(SoundSwitch::isOn() ? SoundSwitch::volumeStep() - 1 : 1);
    showVolume();
}

void SettingsScene::menuVolumeUpCallback(engine::Ref*) {
    // From silence this also starts at step 1, not at the stored step. At the top step the request
    // is clamped and the volume stays, though the chime plays again.
    SoundSwitch::setVolumeStep(SoundSwitch::isOn() ? SoundSwitch::volumeStep() + 1 : 1);
    showVolume();
}

void SettingsScene::menuHowToPlayCallback(engine::Ref*) {
    // One hint at a time: a second would overwrite hint_ and leave the first without a pointer to
    // dismiss it by.
    if (hint_ != nullptr) {
        return;
    }
    hint_ = FirstPlayHint::create();
    if (hint_ == nullptr) {
        return;
    }
    hint_->setDismissedHandler([this] { hintGone(); });
    // Hidden only once the hint exists, so a failed creation leaves the rows usable.
    rows_->setVisible(false);
    addChild(hint_);
}

void SettingsScene::hintGone() {
    // Clearing the pointer lets the hint be opened again and gives the keys back their closing
    // role.
    hint_ = nullptr;
    rows_->setVisible(true);
}

void SettingsScene::menuBackCallback(engine::Ref*) {
    Engine::instance().popScene();
}

void SettingsScene::describeState(nlohmann::json& state) const {
    // The step is reported even while muted, so it has to be read together with soundOn.
    state["volume"] = SoundSwitch::volumeStep();
    state["soundOn"] = SoundSwitch::isOn();
    state["vibrationOn"] = PlayerChoices::vibrationOn();
    state["reducedMotion"] = PlayerChoices::reducedMotion();
    state["fullScreen"] = Engine::instance().windowMode().isFullscreen();
    state["howToPlay"] = hint_ != nullptr;
}

} // namespace coopdash
