// Level 2's change of weather on an egg surprise.

#include "level/GameLayer2.h"

#include "actors/ActorConventions.h"

#include <cstdlib>

namespace coopdash {

bool GameLayer2::weatherChange() {
    long shown = lrand48() % 4;
    const int tags[] = {TAG_SNOW, TAG_FIREWORKS, TAG_RAIN}; // shown for a draw of 0, 1, 2
    bool changed = false;
    for (long i = 0; i < 3; ++i) {
        if (engine::Node* effect = getChildByTag(tags[i])) {
            changed = changed || effect->isVisible() != (i == shown);
            effect->setVisible(i == shown);
        }
    }
    return changed;
}

} // namespace coopdash
