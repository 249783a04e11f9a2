// Eggs and their surprises.

#include "level/EggRules.h"

#include "level/LivesRules.h"
#include "level/RandomDraws.h"

namespace coopdash {

bool EggRules::laysEgg(std::size_t eggsLying) {
    // Drawn ahead of the count test: inside the && a full level would skip the draw and shift what
    // later draws give.
    long draw = draws_.next() % kEggOdds;
    return eggsLying < kMaxEggs && draw == kEggDraw;
}

std::optional<Surprise> EggRules::drawSurprise() {
    if (surprises_.empty()) {
        return std::nullopt;
    }
    // With three surprises a draw of 7 picks index 1; the empty test above keeps the divisor from
    // being zero.
    return surprises_[static_cast<std::size_t>(draws_.next()) % surprises_.size()];
}

bool EggRules::give(Surprise surprise, LivesRules& lives) {
    switch (surprise) {
    case Surprise::SlowBirds: {
        // The old flag is the answer: true for the first slowing, false until restoreBirdSpeed.
        bool gave = birdsAtFullSpeed_;
        birdsAtFullSpeed_ = false;
        return gave;
    }
    case Surprise::Shield:
        return lives.raiseShield();
    case Surprise::ExtraLife:
        return lives.addLife();
    case Surprise::WeatherChange:
        break;
    }
    return false;
}

} // namespace coopdash
