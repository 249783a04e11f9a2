#pragma once

#include "platform/Sprite.h"

namespace coopdash {

// The collectible a beaten bird may leave: a small dynamic body with no state of its own.
class Egg : public engine::Sprite {
public:
    static Egg* create();
    const char* className() const override { return "Egg"; }
};

} // namespace coopdash
