// The finale's sums, read once from the progress, and its way back.

#include "scenes/FinaleScene.h"

#include "hud/HudStyle.h"
#include "hud/LevelProgress.h"
#include "level/LevelTable.h"
#include "platform/Engine.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "scenes/LevelSelectScene.h"
#include "vocabulary/VisibleArea.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace coopdash {

using engine::Engine;

namespace {
// Sums the stored progress once, in init, into levelsWon_, bestFramesTotal_ and stars_, and builds
// the labels from those fields. describeState reports the same fields without reading the store
// again, so it matches what is on the screen. The back arrow and any released key both leave
// through menuBackCallback, which fades to a newly created level selection.
constexpr float kSceneFadeSeconds = 1.0f;
constexpr float kBannerRise = 130;
constexpr float kTitleScale = 0.55f;
constexpr float kLineScale = 0.45f;
// The lines under the banner, from the centre, in points.
constexpr float kTitleRise = 60;
constexpr float kTimeRise = 20;
// Negative, so this line sits 10 points below the centre; kBackDrop is positive because init
// subtracts it.
constexpr float kStarsRise = -10;
constexpr float kBackDrop = 100;

void addLine(engine::Node* scene, const std::string& text, float x, float y, float scale) {
    auto* line = engine::BitmapLabel::create(text, kHudFont);
    line->setScale(scale);
    line->setPosition(x, y);
    scene->addChild(line);
}
} // namespace

bool FinaleScene::init() {
    if (!Scene::init()) {
        return false;
    }
    Engine& engine = Engine::instance();
    const auto [ox, oy, w, h, cx, cy] = VisibleArea::current();

    LevelProgress progress(engine.settings());
    // Wider than int because each best can be a large stored number, and two near INT_MAX would
    // already overflow an int sum.
    long long frames = 0;
    for (int level = 1; level <= kLevelCount; ++level) {
        // A level without a stored best time counts as not won and adds neither frames nor stars.
        if (std::optional<int> best = progress.bestFrames(level)) {
            ++levelsWon_;
            frames += *best;
            stars_ += progress.bestStars(level);
        }
    }
    // A sum above INT_MAX is held at INT_MAX, so the narrowing cast cannot change the value.
    bestFramesTotal_ = static_cast<int>(std::min<long long>(frames, INT_MAX));

    auto* background = engine::Sprite::create("image/00.png");
    background->setPosition(cx, cy);
    addChild(background);
    const bool allWon = levelsWon_ == kLevelCount;
    if (allWon) {
        auto* banner = engine::Sprite::create("image/head.png");
        banner->setPosition(cx, cy + kBannerRise);
        addChild(banner);
    }
    const std::string count = std::to_string(kLevelCount);
    // With 7 of nine levels won there is no banner and this reads "7 of 9 levels won".
    addLine(this,
            allWon ? "all " + count + " levels won"
                   : std::to_string(levelsWon_) + " of " + count + " levels won",
            cx, cy + kTitleRise, kTitleScale);
    addLine(this, "best times " + LevelProgress::clockText(bestFramesTotal_), cx, cy + kTimeRise,
            kLineScale);
    addLine(this,
            "stars " + std::to_string(stars_) + " of " +
                std::to_string(kLevelCount * LevelProgress::kMostStars),
            cx, cy + kStarsRise, kLineScale);

    auto* back =
        engine::ImageMenuItem::create(kBackArrowPicture, kBackArrowPicture,
                                      [this](engine::Ref* sender) { menuBackCallback(sender); });
    back->setPosition(cx, cy - kBackDrop);
    auto* menu = engine::Menu::create({back});
    menu->setPosition(ox, oy);
    addChild(menu);

    auto* keys = engine::KeyListener::create();
    // The key code is ignored, so any key goes back. The handler holds a bare this, so it must not
    // run after the scene is gone.
    keys->onReleased = [this](engine::KeyCode) { menuBackCallback(nullptr); };
    engine.input().add(keys, this);
    return true;
}

// The sender is unused, which is why the key handler can pass null.
void FinaleScene::menuBackCallback(engine::Ref*) {
    Engine::instance().replaceScene(LevelSelectScene::create(), kSceneFadeSeconds);
}

void FinaleScene::describeState(nlohmann::json& state) const {
    state["levelsWon"] = levelsWon_;
    state["bestFramesTotal"] = bestFramesTotal_;
    state["stars"] = stars_;
}

} // namespace coopdash
