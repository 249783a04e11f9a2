#pragma once

// The sky behind every level, centred on the visible area.

#include "platform/Layer.h"

namespace coopdash {

// The game scene's bottom layer: the sky picture centred in the visible area, at its own size.
// Without the picture the layer stays empty (the texture cache reports the missing file).
class BackgroundLayer : public engine::Layer {
public:
    static BackgroundLayer* create() { return engine::createObject<BackgroundLayer>(); }
    bool init() override;
    const char* className() const override { return "BackgroundLayer"; }
};

} // namespace coopdash
