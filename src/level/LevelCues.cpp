// The level's cues to the player: pictures and text, no play.

#include "level/LevelCues.h"

#include "actors/ActorConventions.h"
#include "level/KeptCue.h"
#include "platform/actions/BasicActions.h"
#include "platform/widgets/BitmapLabel.h"

#include <algorithm>

namespace coopdash {

namespace {

constexpr float kCaptionScale = 0.5f;
constexpr float kCaptionAbove = 14; // points above the egg where the caption starts
constexpr float kCaptionRise = 36;  // points it rises
constexpr float kCaptionRiseSeconds = 1.2f;
constexpr float kCaptionHoldSeconds = 0.5f; // fully shown, then it fades for the rest
constexpr int kCaptionZ = 8;                // over the clouds, the soil and the marks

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
    caption->runAction(thenLeave(caption, engine::Together::create(rise, fade)));
}

} // namespace coopdash
