#pragma once

// The row of data that sets one kind of enemy bird apart.

#include "platform/Geometry.h"

#include <optional>

namespace coopdash {

// How one kind of enemy bird differs from the others.
struct BirdKind {
    int speed; // points per second of its random horizontal moves
    std::optional<engine::Color3> tint;
    bool sprints; // also makes moves of speed + kBirdSprintBonus
};

inline constexpr int kBirdSprintBonus = 100;

inline constexpr BirdKind kNormalBirdKind{50, std::nullopt, false};
inline constexpr BirdKind kRedBirdKind{70, engine::Color3{255, 0, 0}, false};
inline constexpr BirdKind kBlueBirdKind{50, engine::Color3{0, 0, 255}, true};

} // namespace coopdash
