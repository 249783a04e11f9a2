#pragma once

// Where the level's rules take their random draws from.

#include <cstddef>

namespace coopdash {

// The random draws of the level's rules, in the order they are taken: lrand48's in play (the
// level's set-up seeds it), values a test sets in place of them.
class RandomDraws {
public:
    virtual ~RandomDraws() = default;
    // A value from 0 to 2^31 - 1, as lrand48 gives.
    virtual long next();
    // One of 0 to count - 1 from the next value; no draw when there is only one choice (or none).
    std::size_t index(std::size_t count);
};

} // namespace coopdash
