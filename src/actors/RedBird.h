#pragma once

// The red enemy bird: EnemyBird with its kind's row.

#include "actors/EnemyBird.h"

namespace coopdash {

class RedBird : public EnemyBird {
public:
    static RedBird* create() { return engine::createObject<RedBird>(); }
    RedBird() : EnemyBird(kRedBirdKind) {}
    const char* className() const override { return "RedBird"; }
};

} // namespace coopdash
