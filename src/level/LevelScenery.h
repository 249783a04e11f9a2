#pragma once

#include "app/VisibleArea.h"
#include "level/LevelTable.h"

namespace engine {
class Node;
}

namespace coopdash {

// The fixed scenery of a level, built once at set-up as children of the level layer.

// The level's weather effects (snow, fireworks, rain, those it has) at z-order 0 with their tags.
void addWeatherEffects(engine::Node& layer, const LevelTable& table, const VisibleArea& area);
// The shield sprite, hidden, animating from the start, at z-order -1 with TAG_DEFEND.
void addShield(engine::Node& layer, const VisibleArea& area);
// The ground, the invisible ceiling and the level's clouds: static bodies that keep the engine's
// default masks, so actors stand on them and no contact with them is reported.
void addGroundCeilingAndClouds(engine::Node& layer, const LevelTable& table,
                               const VisibleArea& area);

} // namespace coopdash
