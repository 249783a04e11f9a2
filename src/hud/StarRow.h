#pragma once

// A row of three stars, the earned ones bright and the others dimmed.

#include "platform/Geometry.h"

namespace engine {
class Node;
}

namespace coopdash {

// Adds LevelProgress::kMostStars star pictures to parent, centred on middle (in parent's space)
// gap points apart at this scale; those from `earned` on are dimmed.
void addStarRow(engine::Node* parent, engine::Vec2 middle, float gap, float scale, int earned);

} // namespace coopdash
