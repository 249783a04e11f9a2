// Showing the death-bond bursts, the same sprites again and again.

#include "level/DeathBursts.h"

#include "actors/ActorConventions.h"
#include "actors/EffectAnimations.h"
#include "actors/FrameTable.h"
#include "platform/actions/Animate.h"
#include "platform/actions/BasicActions.h"

namespace coopdash {

namespace {
constexpr std::size_t kRoom = 4; // bursts shown at once, 0.6 s each
} // namespace

DeathBursts::DeathBursts(engine::Node& layer) : layer_(layer) {
    kept_.reserve(kRoom);
}

void DeathBursts::show(engine::Vec2 point) {
    KeptCue& burst = freeCue(kept_, [this] {
        KeptCue made;
        made.node = engine::Sprite::create();
        made.shown =
            engine::Sequence::create(engine::Animate::create(sharedFrameList(kDeathBondAnimation)),
                                     engine::CallFunction::create([this] { removeOldest(); }));
        return made;
    });
    burst.node->setPosition(point);
    layer_.addChild(burst.node.get(), 0, TAG_DEATH_BOND);
    burst.node->runAction(burst.shown.get());
}

void DeathBursts::removeOldest() {
    // The oldest is found first, and its animation is the first to end.
    layer_.removeChildByTag(TAG_DEATH_BOND, true);
}

} // namespace coopdash
