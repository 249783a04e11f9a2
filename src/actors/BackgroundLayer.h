#pragma once

#include "platform/Layer.h"

namespace coopdash {

// The game scene's bottom layer: the sky picture centred in the visible area.
class BackgroundLayer : public engine::Layer {
public:
    static BackgroundLayer* create();
    const char* className() const override { return "BackgroundLayer"; }
};

} // namespace coopdash
