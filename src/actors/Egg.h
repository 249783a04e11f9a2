#pragma once

// The egg a beaten bird may drop; picked up for a surprise.

#include "platform/Sprite.h"

namespace coopdash {

// The collectible a beaten bird may leave: a small dynamic body with no state of its own.
// It keeps the engine's default category, so it meets the world as well as the actors.
class Egg : public engine::Sprite {
public:
    static Egg* create() { return engine::createObject<Egg>(); }
    bool init() override;
    const char* className() const override { return "Egg"; }
};

} // namespace coopdash
