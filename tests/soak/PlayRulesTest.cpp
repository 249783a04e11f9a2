// The play rules on made-up snapshots: each invariant held and broken.

#include "soak/PlayRules.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Feeds a fresh PlayRules three snapshots per table row: plain playing(), then playing() altered
// by the row's first change, then playing() altered by its second. The first two must break
// nothing; the third must break nothing or exactly one rule, whose message holds the row's text.
// The helpers edit fields that belong together, so that one fault does not bring a second message
// with it. Scene and layer identities are the addresses of these constants; their values are not
// read.
const int kGame = 1; // stand-ins for scene and layer objects
const int kOtherGame = 2;
const int kPause = 3;
const int kWelcome = 4;
const int kLayer = 5;

// Level 3 in play on a 272 x 480 area, its display in step, the file as the game believes.
PlaySnapshot playing() {
    PlaySnapshot s;
    s.frame = 100;
    s.stack = {{"GameScene", &kGame}};
    LevelSample level;
    level.identity = &kLayer;
    level.scene = &kGame;
    level.number = 3;
    level.gameState = 1;
    level.lives = 3;
    level.birdsLeft = 8;
    level.birdsToDefeat = 8;
    level.birds = 3;
    level.birdBound = 3;
    level.chickenIsChild = true;
    level.area = {272, 480};
    // The order matters: the cases reach the chicken as bodies[0] and the bird as bodies[1], and
    // endLevel() erases the first entry as the chicken.
    level.bodies = {{"Chicken", {100, 80}, {0, 0}, {20, 25}, true, true},
                    {"NormalBird", {20, 265}, {50, 0}, {20, 25}, true, false}};
    level.hasDisplay = true;
    level.displayScore = 8;
    level.displayText = "8";
    level.displayLivesShown = 3;
    s.levels = {level};
    s.believedSettings = {{"levelSelect", 3}, {"isLevel2Lock", false}, {"isLevel3Lock", false}};
    s.settingsFileRead = true;
    // Copied after believedSettings is filled, so file and belief start equal. A case that edits
    // one of them alone makes them differ.
    s.settingsOnDisk = s.believedSettings;
    return s;
}

using Change = std::function<void(PlaySnapshot&)>;

// Both changes work on their own copy of playing(), so the second does not inherit what the first
// did. A state that should last, such as the pause, has to be made in both.
struct Case {
    const char* name;
    Change before;      // the snapshot before, from playing(), which comes first
    Change after;       // the snapshot judged, from playing()
    const char* broken; // part of the one broken rule, or "" when all holds
};

void nothing(PlaySnapshot&) {}

// Needs a level in the snapshot: front() on an empty list is undefined, so this must not be called
// after levels.clear() or newGameScene().
LevelSample& level(PlaySnapshot& s) {
    return s.levels.front();
}

// The pause goes on top and the game scene stays at the front of the stack. Its level stays in the
// list too, marked as held, so it can still be compared.
void pause(PlaySnapshot& s) {
    s.stack.push_back({"Scene", &kPause});
    level(s).paused = true;
}

void endLevel(PlaySnapshot& s, int state) {
    level(s).gameState = state;
    level(s).chickenIsChild = false;
    // The chicken's body leaves together with its flag. From here on bodies[0] is the bird.
    level(s).bodies.erase(level(s).bodies.begin());
    // State 3 is the defeat, so lives and life icons drop to 0 together. With state 4 both keep
    // the 3 that playing() gave them.
    if (state == 3) {
        level(s).lives = 0;
        level(s).displayLivesShown = 0;
    }
}

// A consistent win: the count, the score and its text reach 0 before the state becomes 4. Calling
// endLevel(s, 4) alone leaves 8 birds, which is the broken case "won with birds left".
void beatAll(PlaySnapshot& s) {
    level(s).birdsLeft = 0;
    level(s).displayScore = 0;
    level(s).displayText = "0";
    endLevel(s, 4);
}

// A value the game stores, in its belief and its file alike.
void store(PlaySnapshot& s, const char* key, const nlohmann::json& value) {
    s.believedSettings[key] = value;
    s.settingsOnDisk = s.believedSettings;
}

// The class name stays GameScene and the identity alone tells the new scene from the old. No level
// is listed for it.
void newGameScene(PlaySnapshot& s) {
    s.stack = {{"GameScene", &kOtherGame}};
    s.levels.clear();
}

TEST(PlayRulesTest, JudgesEachSnapshotAndHowItFollowsTheOneBefore) {
    const Case cases[] = {
        {"steady play", nothing, nothing, ""},
        {"a lost life", nothing,
         [](PlaySnapshot& s) {
             // In state 2 a chicken at -1500 is accepted, while the later case in state 1 is
             // refused at only -70.
             level(s).gameState = 2;
             level(s).lives = 2;
             level(s).displayLivesShown = 2;
             level(s).bodies[0].position = {136, -1500}; // falling below the screen
         },
         ""},
        {"four lives", nothing,
         [](PlaySnapshot& s) {
             // The display stays at 3 icons for 4 lives, and the row expects the life count to be
             // the one thing reported.
             level(s).lives = 4;
             level(s).displayLivesShown = 3;
         },
         "has 4 lives"},
        {"three eggs", nothing, [](PlaySnapshot& s) { level(s).eggs = 3; }, "3 eggs"},
        {"too many birds", nothing, [](PlaySnapshot& s) { level(s).birds = 4; }, "4 birds"},
        {"birds left rising",
         [](PlaySnapshot& s) {
             // The drop to 7 is made in the snapshot before, with a display to match, so the
             // untouched 8 that follows is a rise.
             level(s).birdsLeft = 7;
             level(s).displayScore = 7;
             level(s).displayText = "7";
         },
         nothing, "rose from 7 to 8"},
        {"won comes back to play", beatAll,
         [](PlaySnapshot& s) {
             // The count stays at 0 from the win, otherwise it would also rise from 0 to 8 and a
             // second rule could speak.
             level(s).birdsLeft = 0;
             level(s).displayScore = 0;
             level(s).displayText = "0";
         },
         "went from 4 to 1"},
        {"won with birds left", nothing, [](PlaySnapshot& s) { endLevel(s, 4); },
         "won with 8 birds"},
        {"the chicken kept after the end", nothing,
         [](PlaySnapshot& s) {
             // beatAll() clears the flag, so it is set again afterwards; in the other order the
             // case would be an ordinary win.
             beatAll(s);
             level(s).chickenIsChild = true;
         },
         "still holds the chicken"},
        {"a level that starts half played", [](PlaySnapshot& s) { s.levels.clear(); },
         [](PlaySnapshot& s) { level(s).lives = 2, level(s).displayLivesShown = 2; },
         "starts in state 1 with 2 lives"},
        {"a display behind the level", nothing, [](PlaySnapshot& s) { level(s).displayText = "9"; },
         "the display shows 8 as \"9\""},
        {"a velocity that is not a number", nothing,
         [](PlaySnapshot& s) { level(s).bodies[1].velocity.y = std::nanf(""); }, "velocity"},
        {"a bird far past the edge", nothing,
         [](PlaySnapshot& s) { level(s).bodies[1].position.x = -100; }, "far outside"},
        {"a chicken in play below the screen", nothing,
         [](PlaySnapshot& s) { level(s).bodies[0].position.y = -70; }, "far outside"},
        {"a node position that is not finite", nothing,
         [](PlaySnapshot& s) { s.nonFiniteNodes = {"GameScene/GameLayer3/Egg"}; },
         "GameScene/GameLayer3/Egg"},
        {"pause and continue", pause, nothing, ""},
        {"pause over another game", nothing,
         [](PlaySnapshot& s) {
             pause(s);
             s.stack.front().identity = &kOtherGame;
         },
         "went from GameScene to GameScene+Scene"},
        {"a paused level that moves", pause,
         [](PlaySnapshot& s) {
             // Both snapshots are paused, so the single difference is the bird moving from x 20 to
             // 21 under the pause.
             pause(s);
             level(s).bodies[1].position.x += 1;
         },
         "changed while it was held"},
        {"frames in the background", [](PlaySnapshot& s) { s.running = false; },
         [](PlaySnapshot& s) { s.frame = 101; }, "frames ran in the background"},
        {"a restart once the level is over", [](PlaySnapshot& s) { endLevel(s, 3); }, newGameScene,
         ""},
        {"a restart in the middle of play", nothing, newGameScene,
         "went from GameScene to GameScene"},
        {"straight back to the title", nothing,
         [](PlaySnapshot& s) {
             s.stack = {{"WelcomeScene", &kWelcome}};
             s.levels.clear();
         },
         "went from GameScene to WelcomeScene"},
        {"the game ends during play", nothing, [](PlaySnapshot& s) { s.ended = true; },
         "ended from GameScene"},
        {"three scenes deep", nothing,
         [](PlaySnapshot& s) {
             pause(s);
             s.stack.push_back({"Scene", &kPause});
         },
         "never builds"},
        {"the file behind the game", nothing,
         [](PlaySnapshot& s) { s.believedSettings["response"] = 70.0; }, "settings file holds"},
        {"a torn file", nothing,
         [](PlaySnapshot& s) {
             // settingsFileRead stays true: the file was looked at, but there is no content, just
             // the reason why.
             s.settingsOnDisk.reset();
             s.settingsFileProblem = "not valid JSON";
         },
         "not valid JSON"},
        {"level 4 unlocked by level 3", nothing,
         [](PlaySnapshot& s) { store(s, "isLevel4Lock", false); }, ""},
        {"level 6 unlocked by level 3", nothing,
         [](PlaySnapshot& s) { store(s, "isLevel6Lock", false); },
         "level 6 was unlocked while level 3"},
        {"a level locked again", nothing, [](PlaySnapshot& s) { store(s, "isLevel2Lock", true); },
         "level 2 was locked again"},
        {"a sensitivity out of range", nothing,
         [](PlaySnapshot& s) { store(s, "response", 100.0); }, "sensitivity is 100"},
        {"a sound that is not the game's", nothing,
         [](PlaySnapshot& s) {
             // The first name is a sound the rules accept, the second a cut-off form of it.
             // Exactly one message is expected, so the first must pass.
             s.sounds = {"sounds/whenFly.wav", "sounds/when.wav"};
         },
         "sounds/when.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaySnapshot before = playing();
        PlaySnapshot after = playing();
        c.before(before);
        c.after(after);
        // One object per case, because check() judges a snapshot against those it was given
        // earlier; a shared one would carry a case into the next.
        PlayRules rules;
        // The lead-in must be clean by itself. If a row's first change breaks a rule, the
        // assertion ends the whole test there, before the later rows run.
        for (const PlaySnapshot& lead : {playing(), before}) {
            const std::vector<std::string> first = rules.check(lead);
            ASSERT_TRUE(first.empty()) << first.front();
        }
        const std::vector<std::string> broken = rules.check(after);
        if (std::string(c.broken).empty()) {
            EXPECT_TRUE(broken.empty()) << broken.front();
            continue;
        }
        ASSERT_EQ(broken.size(), 1u) << broken.front();
        // The text is searched for within the message, so a row fixes the telling words and leaves
        // the rest of the wording free.
        EXPECT_NE(broken.front().find(c.broken), std::string::npos) << broken.front();
    }
}

} // namespace
