// The eggs a beaten bird leaves and what the surprises in them give, without a scene.

#include "level/EggRules.h"

#include "game/level/ListedDraws.h"
#include "level/LivesRules.h"

#include <gtest/gtest.h>

namespace {

using coopdash::EggRules;
using coopdash::LivesRules;
using coopdash::Surprise;

// An egg needs a draw that leaves 3 when divided by 5 and fewer than two eggs lying. So 8 with one
// lying lays, 3 with two lying does not, and 2147483643 shows the rule holds near the top of
// lrand48's range.
TEST(EggRules, ABeatenBirdLeavesAnEggOnAThreeOfFiveBelowTwoEggs) {
    struct Case {
        long draw;
        std::size_t lying;
        bool lays;
    };
    for (const Case& c :
         {Case{3, 0, true}, Case{8, 1, true}, Case{2147483643, 0, true}, Case{3, 2, false},
          Case{4, 0, false}, Case{0, 0, false}, Case{5, 0, false}, Case{13, 3, false}}) {
        // ListedDraws hands out the given values in place of the random generator and counts how
        // many were taken.
        ListedDraws draws({c.draw});
        EggRules rules({}, draws);
        EXPECT_EQ(rules.laysEgg(c.lying), c.lays) << c.draw << " with " << c.lying << " lying";
        EXPECT_EQ(draws.taken(), 1u) << "drawn whether or not an egg can be laid";
    }
}

// The draw's remainder by the list's length is the index: 6 over four entries gives 2, the weather
// change, and 7 gives 3, the extra life. An empty list offers nothing to divide by, so it yields
// no surprise and leaves the draw untaken.
TEST(EggRules, TheSurpriseIsOneDrawOverTheList) {
    const std::vector<Surprise> four{Surprise::SlowBirds, Surprise::Shield, Surprise::WeatherChange,
                                     Surprise::ExtraLife};
    const std::vector<Surprise> one{Surprise::Shield};
    const std::vector<Surprise> none;
    struct Case {
        const std::vector<Surprise>& list;
        long draw;
        std::optional<Surprise> drawn;
        std::size_t taken;
    };
    for (const Case& c :
         {Case{four, 0, Surprise::SlowBirds, 1}, Case{four, 6, Surprise::WeatherChange, 1},
          Case{four, 7, Surprise::ExtraLife, 1}, Case{one, 5, Surprise::Shield, 1},
          Case{none, 5, std::nullopt, 0}}) {
        ListedDraws draws({c.draw});
        EggRules rules(c.list, draws);
        EXPECT_EQ(rules.drawSurprise(), c.drawn) << c.draw << " of " << c.list.size();
        EXPECT_EQ(draws.taken(), c.taken) << "a list of one still draws; an empty one does not";
    }
}

// give returns true only if it changed something. Each case first brings the rules and lives into
// a state, then checks both the answer and the state that results.
TEST(EggRules, ASurpriseGivesOnlyWhatIsNotAlreadyThere) {
    // Holds no values and is shared by all cases, so the count at the end covers every one of
    // them.
    ListedDraws draws;
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing and work only
        // on the rules and lives passed in.
        void (*before)(EggRules&, LivesRules&);
        Surprise surprise;
        bool gives;
    };
    auto nothing = [](EggRules&, LivesRules&) {};
    for (const Case& c : {
             Case{"slowed birds", nothing, Surprise::SlowBirds, true},
             Case{"slowed birds again",
                  [](EggRules&e, LivesRules&l) { e.give(Surprise::SlowBirds, l); },
                  Surprise::SlowBirds, false},
             Case{"slowed birds after their spell",
                  [](EggRules&e, LivesRules&l) {
                      e.give(Surprise::SlowBirds, l);
                      // Ends the spell, after which slowing the birds counts as a change again.
                      e.restoreBirdSpeed();
                  },
                  Surprise::SlowBirds, true},
             Case{"a shield", nothing, Surprise::Shield, true},
             Case{"a shield under the shield", [](EggRules&, LivesRules&l) { l.raiseShield(); },
                  Surprise::Shield, false},
             Case{"a life at full lives", nothing, Surprise::ExtraLife, false},
             Case{"a life after one lost", [](EggRules&, LivesRules&l) { l.loseLife(); },
                  Surprise::ExtraLife, true},
             Case{"the weather, the scene's to change", nothing, Surprise::WeatherChange, false},
         }) {
        EggRules rules({}, draws);
        LivesRules lives(3);
        c.before(rules, lives);
        // Taken after the preparation, so a life lost there is already counted: 2 becomes 3 when
        // one is given, while a full 3 stays 3.
        int livesBefore = lives.lives();
        EXPECT_EQ(rules.give(c.surprise, lives), c.gives) << c.name;
        // Slowed birds and the shield are expected whether or not this call gave them, since a
        // refusal means they were already in force.
        switch (c.surprise) {
        case Surprise::SlowBirds:
            EXPECT_FALSE(rules.birdsAtFullSpeed()) << c.name;
            break;
        case Surprise::Shield:
            EXPECT_TRUE(lives.shielded()) << c.name;
            break;
        case Surprise::ExtraLife:
            EXPECT_EQ(lives.lives(), livesBefore + (c.gives ? 1 : 0)) << c.name;
            break;
        // The rules only report false here and leave speed and shield alone; changing the weather
        // is up to the scene.
        case Surprise::WeatherChange:
            EXPECT_TRUE(rules.birdsAtFullSpeed()) << c.name;
            EXPECT_FALSE(lives.shielded()) << c.name;
            break;
        }
    }
    EXPECT_EQ(draws.taken(), 0u) << "giving draws nothing";
}

} // namespace
