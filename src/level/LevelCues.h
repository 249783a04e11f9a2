#pragma once

// The cues that tell the player what the level did or is about to do.

#include "level/LevelTable.h"
#include "vocabulary/VisibleArea.h"

namespace engine {
class Node;
}

namespace coopdash {

// Cues that tell the player what the level did or is about to do, as children of the level
// layer. They are pictures and text only: no bodies, no timers, no draws of the random
// generator, so they change nothing in play.

// A caption saying what an egg gave ("Shield", "Extra life", "Birds slowed", "Weather change"),
// a BitmapLabel with TAG_EGG_CAPTION that rises from `at` and fades, then removes itself. It
// is kept inside the visible area.
void showEggCaption(engine::Node& layer, Surprise given, engine::Vec2 at, const VisibleArea& area);

} // namespace coopdash
