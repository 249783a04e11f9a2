#pragma once

#include "actors/EnemyBird.h"

namespace coopdash {

class BlueBird : public EnemyBird {
public:
    static BlueBird* create();
    const char* className() const override { return "BlueBird"; }
};

} // namespace coopdash
