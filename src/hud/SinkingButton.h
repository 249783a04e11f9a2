#pragma once

// The game's one-picture buttons: pressed, the same picture sits a few points lower.

#include "platform/widgets/SpriteMenuItem.h"

namespace coopdash {

// A menu item showing picture; while pressed, the picture drawn `drop` points lower.
engine::SpriteMenuItem* createSinkingButton(const char* picture, float drop,
                                            engine::SpriteMenuItem::Handler handler);

} // namespace coopdash
