// The lives, the shield and the level's end, without a scene: sequences of events and the
// state, lives and birds left they lead to.

#include "level/LivesRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using coopdash::LivesRules;

struct Standing {
    LivesRules::GameState state;
    int lives;
    int birdsLeft;
    bool shielded;
};

// Plays the events, one letter each: l a life lost (when a meeting costs one), r the rebirth,
// e an extra life, b a bird beaten, s the shield raised, d dropped, o the level ended lost.
Standing play(int birdsToDefeat, const std::string& events) {
    LivesRules rules(birdsToDefeat);
    for (char event : events) {
        switch (event) {
        case 'l':
            if (rules.meetingCostsLife()) {
                rules.loseLife();
            }
            break;
        case 'r':
            rules.rebirth();
            break;
        case 'e':
            rules.addLife();
            break;
        case 'b':
            rules.beatBird();
            break;
        case 's':
            rules.raiseShield();
            break;
        case 'd':
            rules.dropShield();
            break;
        case 'o':
            rules.endLost();
            break;
        default:
            ADD_FAILURE() << "no event " << event;
        }
    }
    return {rules.state(), rules.lives(), rules.birdsLeft(), rules.shielded()};
}

TEST(LivesRules, EventsLeadToTheirStanding) {
    struct Case {
        const char* events;
        Standing want;
    };
    using S = LivesRules;
    for (const Case& c : {
             Case{"", {S::PLAYING, 3, 3, false}}, Case{"l", {S::CHICKEN_DOWN, 2, 3, false}},
             Case{"ll", {S::CHICKEN_DOWN, 2, 3, false}}, // down: no second life lost
             Case{"lr", {S::PLAYING, 2, 3, true}},       // back with the shield on
             Case{"lrl", {S::PLAYING, 2, 3, true}},      // shielded: the meeting costs nothing
             Case{"lrdl", {S::CHICKEN_DOWN, 1, 3, false}},
             Case{"lrdlrdl", {S::GAME_OVER, 0, 3, false}},
             Case{"lrdlrdlr", {S::GAME_OVER, 0, 3, false}}, // no rebirth after the end...
             Case{"sl", {S::PLAYING, 3, 3, true}},
             Case{"r", {S::PLAYING, 3, 3, false}}, // ...nor while playing
             Case{"e", {S::PLAYING, 3, 3, false}}, // no life above three
             Case{"lre", {S::PLAYING, 3, 3, true}}, Case{"bb", {S::PLAYING, 3, 1, false}},
             Case{"bbb", {S::WON, 3, 0, false}},
             Case{"bbbl", {S::WON, 3, 0, false}},          // a won level costs no life
             Case{"lbbb", {S::CHICKEN_DOWN, 2, 0, false}}, // the last bird beaten while down
             Case{"o", {S::GAME_OVER, 3, 3, false}},
             Case{"obbb", {S::GAME_OVER, 3, 0, false}}, // a lost level is not won after
         }) {
        Standing got = play(3, c.events);
        EXPECT_EQ(got.state, c.want.state) << c.events;
        EXPECT_EQ(got.lives, c.want.lives) << c.events;
        EXPECT_EQ(got.birdsLeft, c.want.birdsLeft) << c.events;
        EXPECT_EQ(got.shielded, c.want.shielded) << c.events;
    }
}

TEST(LivesRules, EachCallSaysWhatItDid) {
    LivesRules rules(1);
    EXPECT_TRUE(rules.raiseShield()) << "it was off";
    EXPECT_FALSE(rules.raiseShield()) << "already on: gains nothing";
    EXPECT_FALSE(rules.addLife()) << "at full lives";
    EXPECT_FALSE(rules.rebirth()) << "not down";
    EXPECT_EQ(rules.loseLife(), LivesRules::CHICKEN_DOWN);
    EXPECT_TRUE(rules.addLife());
    EXPECT_EQ(rules.lives(), 3);
    EXPECT_TRUE(rules.rebirth());
    EXPECT_EQ(rules.loseLife(), LivesRules::CHICKEN_DOWN);
    EXPECT_EQ(rules.loseLife(), LivesRules::CHICKEN_DOWN);
    EXPECT_EQ(rules.loseLife(), LivesRules::GAME_OVER);
    EXPECT_FALSE(rules.beatBird()) << "a level lost is not won by its last bird";

    LivesRules winner(2);
    EXPECT_FALSE(winner.beatBird());
    EXPECT_TRUE(winner.beatBird());
    EXPECT_FALSE(winner.beatBird()) << "won once";
}

} // namespace
