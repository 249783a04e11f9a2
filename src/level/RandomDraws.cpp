// The level's random draws from lrand48.

#include "level/RandomDraws.h"

#include <cstdlib>

namespace coopdash {

long RandomDraws::next() {
    return lrand48();
}

std::size_t RandomDraws::index(std::size_t count) {
    return count > 1 ? static_cast<std::size_t>(next() % static_cast<long>(count)) : 0;
}

} // namespace coopdash
