#pragma once

// The marks of the spots the chicken can come back to after a lost life.

#include "level/KeptCue.h"
#include "level/LevelTable.h"
#include "vocabulary/VisibleArea.h"

#include <optional>
#include <vector>

namespace coopdash {

// Marks every spot the level can bring the chicken back to (sprites with TAG_COMEBACK_MARK,
// children of the level layer): the spot is drawn only when the chicken comes back, so a level
// with several shows them all. Pictures only: no bodies, no timers, no draws of the random
// generator, so they change nothing in play. The marks are kept and shown again at the next
// lost life.
class ComebackMarks {
public:
    // table: the level's, which outlives the marks. secondsUntilBack: from the lost life to the
    // chicken's return; the marks fade in over its last part.
    ComebackMarks(const LevelTable& table, float secondsUntilBack);
    static constexpr const char* kPicture = "image/comeback.png";

    // The marks, transparent, fading in shortly before the chicken is back; they stay until
    // clear.
    void show(engine::Node& layer, const VisibleArea& area);
    // Removes the marks; the one at backAt, where the chicken has just come back, fades out
    // first.
    void clear(std::optional<engine::Vec2> backAt);

private:
    const LevelTable& table_;
    float hiddenSeconds_;
    std::vector<KeptCue> kept_;
};

} // namespace coopdash
