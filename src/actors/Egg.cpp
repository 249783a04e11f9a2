// The egg a beaten bird may drop.

#include "actors/Egg.h"

#include "actors/ActorLookTable.h"

namespace coopdash {

bool Egg::init() {
    if (!Sprite::init()) {
        return false;
    }
    applyLook(*this, kEggLook);
    return true;
}

} // namespace coopdash
