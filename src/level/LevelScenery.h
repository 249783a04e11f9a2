#pragma once

// The fixed scenery of a level, built once at set-up.

#include "level/LevelTable.h"
#include "vocabulary/VisibleArea.h"

namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace coopdash {

// The fixed scenery of a level, built once at set-up as children of the level layer.

// The level's weather effects (snow, fireworks, rain, those it has) at z-order 0 with their tags.
// Snow and rain fall from the top edge; fireworks rise from the ground's foot (y = 0 on the
// design screen and on shorter ones).
void addWeatherEffects(engine::Node& layer, const LevelTable& table, const VisibleArea& area);
// The shield sprite, hidden, animating from the start, at z-order -1 with TAG_DEFEND.
void addShield(engine::Node& layer, const VisibleArea& area);
// The ground, the invisible ceiling and the level's clouds: static bodies that keep the engine's
// default masks, so actors stand on them and no contact with them is reported. On a screen taller
// than the design, a picture of soil without a body fills the room under the ground.
void addGroundCeilingAndClouds(engine::Node& layer, const LevelTable& table,
                               const VisibleArea& area);
// The soil picture ("image/earthDeep.png") stretched from the ground's foot (cy - 240, where
// the title's earth stands too) down to the screen's bottom edge; null where there is no room
// (the design screen and shorter ones).
engine::Sprite* soilBelowGround(const VisibleArea& area);

} // namespace coopdash
