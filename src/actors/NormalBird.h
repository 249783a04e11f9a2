#pragma once

// The normal enemy bird: EnemyBird with its kind's row.

#include "actors/EnemyBird.h"

namespace coopdash {

class NormalBird : public EnemyBird {
public:
    static NormalBird* create() { return engine::createObject<NormalBird>(); }
    NormalBird() : EnemyBird(kNormalBirdKind) {}
    const char* className() const override { return "NormalBird"; }
};

} // namespace coopdash
