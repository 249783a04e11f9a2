#pragma once

#include "actors/EnemyBird.h"

namespace coopdash {

class RedBird : public EnemyBird {
public:
    static RedBird* create();
    const char* className() const override { return "RedBird"; }
};

} // namespace coopdash
