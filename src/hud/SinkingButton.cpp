// The one-picture button whose pressed look sinks.

#include "hud/SinkingButton.h"

#include "platform/Sprite.h"

#include <utility>

namespace coopdash {

// Loads the picture into two separate sprites, since the pressed one is shifted down by drop while
// the resting one stays put, and hands the handler on.
engine::SpriteMenuItem* createSinkingButton(const char* picture, float drop,
                                            engine::SpriteMenuItem::Handler handler) {
    auto* pressed = engine::Sprite::create(picture);
    pressed->setPositionY(-drop);
    return engine::SpriteMenuItem::create(engine::Sprite::create(picture), pressed,
                                          std::move(handler));
}

} // namespace coopdash
