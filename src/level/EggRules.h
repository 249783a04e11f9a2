#pragma once

// The eggs a beaten bird leaves and the surprises in them.

#include "level/LevelTable.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace coopdash {

class LivesRules;
class RandomDraws;

// Whether a beaten bird leaves an egg, what an egg taken gives, and the slowed birds a surprise
// brings. No scene: the level layer lays the egg, shows the shield and slows the birds.
class EggRules {
public:
    static constexpr std::size_t kMaxEggs = 2; // lying in the level at once
    static constexpr long kEggOdds = 5;        // a beaten bird leaves an egg when a draw of 5
    static constexpr long kEggDraw = 3;        // comes up 3
    static constexpr float kSpellSeconds = 10; // the shield and the slowed birds of a surprise

    // surprises: the level table's, which outlives the rules; draws: the level's.
    EggRules(const std::vector<Surprise>& surprises, RandomDraws& draws)
        : surprises_(surprises), draws_(draws) {}

    // One draw for a bird just beaten, taken whether or not an egg can be laid; true when it
    // lays one beside the eggsLying already there.
    bool laysEgg(std::size_t eggsLying);
    // One draw over the level's surprises, even when it has only one; nothing (and no draw)
    // when it has none.
    std::optional<Surprise> drawSurprise();
    // Whether the surprise gives anything, and what it sets: slowed birds and a shield are not
    // made longer when under way (they give nothing, the caller's pending timer stays), an extra
    // life not at full lives. A weather change is the scene's to decide: false here.
    bool give(Surprise surprise, LivesRules& lives);

    bool birdsAtFullSpeed() const { return birdsAtFullSpeed_; }
    // The slowed birds' spell has ended.
    void restoreBirdSpeed() { birdsAtFullSpeed_ = true; }

private:
    const std::vector<Surprise>& surprises_;
    RandomDraws& draws_;
    bool birdsAtFullSpeed_ = true;
};

} // namespace coopdash
