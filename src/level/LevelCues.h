#pragma once

// The cues that tell the player what the level did or is about to do.

#include "level/LevelTable.h"
#include "vocabulary/VisibleArea.h"

#include <optional>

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

// Marks every spot the level can bring the chicken back to (sprites with TAG_COMEBACK_MARK):
// the spot is drawn only when the chicken comes back, so a level with several shows them all.
// They fade in over the last part of secondsUntilBack and stay until clearComebackMarks.
void showComebackMarks(engine::Node& layer, const LevelTable& table, const VisibleArea& area,
                       float secondsUntilBack);
// Removes the marks; the one at backAt, where the chicken has just come back, fades out first.
void clearComebackMarks(engine::Node& layer, std::optional<engine::Vec2> backAt);

} // namespace coopdash
