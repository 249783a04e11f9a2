#pragma once

// The blue enemy bird: EnemyBird with its kind's row.

#include "actors/EnemyBird.h"

namespace coopdash {

class BlueBird : public EnemyBird {
public:
    static BlueBird* create() { return engine::createObject<BlueBird>(); }
    BlueBird() : EnemyBird(kBlueBirdKind) {}
    const char* className() const override { return "BlueBird"; }
};

} // namespace coopdash
