// The star row of the victory panel and of level selection.

#include "hud/StarRow.h"

#include "hud/LevelProgress.h"
#include "platform/Sprite.h"

namespace coopdash {

namespace {
// A star not earned is the same star, dimmed.
constexpr engine::Color3 kStarNotEarned{90, 90, 110};
} // namespace

void addStarRow(engine::Node* parent, engine::Vec2 middle, float gap, float scale, int earned) {
    for (int i = 0; i < LevelProgress::kMostStars; ++i) {
        auto* star = engine::Sprite::create("image/star.png");
        star->setScale(scale);
        star->setPosition(middle.x + gap * static_cast<float>(i - 1), middle.y);
        if (i >= earned) {
            star->setColor(kStarNotEarned);
        }
        parent->addChild(star);
    }
}

} // namespace coopdash
