// Showing, fading and removing the comeback marks, the same sprites at every lost life.

#include "level/ComebackMarks.h"

#include "actors/ActorConventions.h"
#include "platform/actions/BasicActions.h"

#include <algorithm>
#include <string>

namespace coopdash {

namespace {
constexpr float kMarkShownSeconds = 1.5f; // before the chicken is back
constexpr float kMarkFadeSeconds = 0.3f;
constexpr int kMarkZ = 7; // over the clouds (5) and the soil under the ground (6)
} // namespace

ComebackMarks::ComebackMarks(const LevelTable& table, float secondsUntilBack)
    : table_(table), hiddenSeconds_(std::max(0.0f, secondsUntilBack - kMarkShownSeconds)) {
    kept_.reserve(table.rebirthSpots.size());
}

void ComebackMarks::show(engine::Node& layer, const VisibleArea& area) {
    for (const ScreenSpot& spot : table_.rebirthSpots) {
        KeptCue& mark = freeCue(kept_, [this] {
            KeptCue made;
            made.node = engine::Sprite::create(kPicture);
            made.shown = engine::Sequence::create(engine::Wait::create(hiddenSeconds_),
                                                  engine::FadeIn::create(kMarkFadeSeconds));
            return made;
        });
        mark.node->setPosition(spot.in(area));
        mark.node->setOpacity(0);
        layer.addChild(mark.node.get(), kMarkZ, TAG_COMEBACK_MARK);
        mark.node->runAction(mark.shown.get());
    }
}

void ComebackMarks::clear(std::optional<engine::Vec2> backAt) {
    // In the order they were shown, which is their drawing order.
    for (KeptCue& mark : kept_) {
        if (mark.node->getParent() == nullptr) {
            continue;
        }
        if (!backAt || mark.node->getPosition() != *backAt) {
            mark.node->removeFromParent(true);
            continue;
        }
        backAt.reset(); // one mark a spot
        mark.node->stopAllActions();
        if (!mark.leaving) { // made for the marks that fade, as only one a clear does
            mark.leaving = thenLeave(mark.node.get(), engine::FadeTo::create(kMarkFadeSeconds, 0));
        }
        mark.node->runAction(mark.leaving.get());
    }
}

} // namespace coopdash
