#pragma once

// The birds and the eggs a level puts on stage beside the chicken.

#include "actors/Egg.h"
#include "actors/EnemyBird.h"
#include "level/LevelTable.h"
#include "platform/RefVector.h"
#include "vocabulary/VisibleArea.h"

namespace coopdash {

// The birds and the eggs of one level layer, as its children: the birds that can be beaten
// (the eagle flies too, but is never in the list) and the eggs lying in the level, oldest first.
class LevelCast {
public:
    // layer: the level layer they play in, which owns the cast. The lists keep room for
    // birdRoom birds and eggRoom eggs from the start.
    LevelCast(engine::Node& layer, std::size_t birdRoom, std::size_t eggRoom);

    const engine::RefVector<EnemyBird>& birds() const { return birds_; }
    const engine::RefVector<Egg>& eggs() const { return eggs_; }

    // The table's starting flock, in its order, then its eagle (keeping to its own height).
    void addStartingFlock(const LevelTable& table, const VisibleArea& area, bool slowed);
    // A bird of that class at place, at z-order z; seeded: it begins with its height as its
    // last vertical speed.
    void addBird(BirdClass birdClass, engine::Vec2 place, bool seeded, int z, bool slowed);
    // Slows every bird in the list, or brings it back to full speed.
    void setSlowed(bool slowed);
    // An egg where the bird is, moving as it moved.
    void layEgg(const EnemyBird& bird);
    // Takes the bird or egg at index out of its list and off the layer (with clean-up).
    void removeBird(std::size_t index);
    void removeEgg(std::size_t index);
    // Carries the chicken (when not null), the birds and the eggs across the left and right
    // edges of a screen width wide.
    void wrap(float width, engine::Node* chicken);

private:
    engine::Node& layer_;
    engine::RefVector<EnemyBird> birds_;
    engine::RefVector<Egg> eggs_;
};

// An enemy bird of that class, or null when it cannot be made.
EnemyBird* createEnemyBird(BirdClass birdClass);

} // namespace coopdash
