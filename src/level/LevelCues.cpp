// The level's cues to the player: pictures and text, no play.

#include "level/LevelCues.h"

#include "actors/ActorConventions.h"
#include "platform/Sprite.h"
#include "platform/actions/BasicActions.h"
#include "platform/widgets/BitmapLabel.h"

#include <algorithm>
#include <vector>

namespace coopdash {

namespace {

constexpr float kCaptionScale = 0.5f;
constexpr float kCaptionAbove = 14; // points above the egg where the caption starts
constexpr float kCaptionRise = 36;  // points it rises
constexpr float kCaptionRiseSeconds = 1.2f;
constexpr float kCaptionHoldSeconds = 0.5f; // fully shown, then it fades for the rest
constexpr int kCaptionZ = 8;                // over the clouds, the soil and the marks

constexpr float kMarkShownSeconds = 1.5f; // before the chicken is back
constexpr float kMarkFadeSeconds = 0.3f;
constexpr int kMarkZ = 7; // over the clouds (5) and the soil under the ground (6)

const char* captionText(Surprise given) {
    switch (given) {
    case Surprise::Shield:
        return "Shield";
    case Surprise::ExtraLife:
        return "Extra life";
    case Surprise::SlowBirds:
        return "Birds slowed";
    case Surprise::WeatherChange:
        break;
    }
    return "Weather change";
}

// The centre's coordinate that keeps a span of halfExtent either side inside [low, high].
float keptInside(float centre, float halfExtent, float low, float high) {
    return std::clamp(centre, low + halfExtent, std::max(low + halfExtent, high - halfExtent));
}

// Runs the action on the node, which then leaves its parent.
void runThenLeave(engine::Node* node, engine::Action* action) {
    node->runAction(engine::Sequence::create(
        action, engine::CallFunction::create([node] { node->removeFromParent(true); })));
}

} // namespace

void showEggCaption(engine::Node& layer, Surprise given, engine::Vec2 at, const VisibleArea& area) {
    auto* caption = engine::BitmapLabel::create(captionText(given), "fonts/futura-48.fnt");
    caption->setScale(kCaptionScale);
    engine::Size size = caption->getContentSize();
    float halfW = size.width * kCaptionScale / 2;
    float halfH = size.height * kCaptionScale / 2;
    float x = keptInside(at.x, halfW, area.ox, area.ox + area.w);
    float top = keptInside(at.y + kCaptionAbove + kCaptionRise, halfH, area.oy, area.oy + area.h);
    caption->setPosition(x, top - kCaptionRise);
    layer.addChild(caption, kCaptionZ, TAG_EGG_CAPTION);

    auto* rise =
        engine::EaseExponentialOut::create(engine::MoveTo::create(kCaptionRiseSeconds, {x, top}));
    auto* fade = engine::Sequence::create(
        engine::Wait::create(kCaptionHoldSeconds),
        engine::FadeTo::create(kCaptionRiseSeconds - kCaptionHoldSeconds, 0));
    runThenLeave(caption, engine::Together::create(rise, fade));
}

void showComebackMarks(engine::Node& layer, const LevelTable& table, const VisibleArea& area,
                       float secondsUntilBack) {
    float hidden = std::max(0.0f, secondsUntilBack - kMarkShownSeconds);
    for (const ScreenSpot& spot : table.rebirthSpots) {
        auto* mark = engine::Sprite::create("image/comeback.png");
        mark->setPosition(spot.in(area));
        mark->setOpacity(0);
        layer.addChild(mark, kMarkZ, TAG_COMEBACK_MARK);
        mark->runAction(engine::Sequence::create(engine::Wait::create(hidden),
                                                 engine::FadeIn::create(kMarkFadeSeconds)));
    }
}

void clearComebackMarks(engine::Node& layer, std::optional<engine::Vec2> backAt) {
    std::vector<engine::Node*> marks;
    for (engine::Node* child : layer.getChildren()) {
        if (child->getTag() == TAG_COMEBACK_MARK) {
            marks.push_back(child);
        }
    }
    for (engine::Node* mark : marks) {
        if (!backAt || mark->getPosition() != *backAt) {
            mark->removeFromParent(true);
            continue;
        }
        backAt.reset(); // one mark a spot
        mark->stopAllActions();
        runThenLeave(mark, engine::FadeTo::create(kMarkFadeSeconds, 0));
    }
}

} // namespace coopdash
