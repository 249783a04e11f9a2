// The heads-up display: its layout, lives and score, the end panels and their buttons.

#include "actors/ActorConventions.h"
#include "game/hud/HudFixture.h"
#include "level/LevelTable.h"
#include "platform/StateReport.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "vocabulary/SettingsKeys.h"

#include <algorithm>
#include <array>
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using engine::Vec2;

// The finders search the live node tree at each call, so the same call gives null before a panel
// part appears and the node afterwards.
class StatusLayerTest : public HudTest {
protected:
    engine::BitmapLabel* scoreLabel() {
        return dynamic_cast<engine::BitmapLabel*>(hud->getChildByTag(coopdash::TAG_SCORE_LABEL));
    }
    // The status layer's sprite showing this picture, or null.
    engine::Sprite* picture(const std::string& name) {
        // Steps through the sprites by index until findAs returns null. The parent test passes
        // over sprites nested in other nodes, such as the bird inside the score label.
        for (int i = 0; engine::Sprite* sprite = findAs<engine::Sprite>("Sprite", i); ++i) {
            if (sprite->pictureName() == name && sprite->getParent() == hud) {
                return sprite;
            }
        }
        return nullptr;
    }
    // The final-number label of the defeat panel, or null.
    engine::BitmapLabel* finalNumber() {
        for (int i = 0; auto* label = findAs<engine::BitmapLabel>("BitmapLabel", i); ++i) {
            // The score label is also a direct child of the layer, so it is ruled out by pointer.
            // Captions hang below other nodes and fail the parent test.
            if (label != scoreLabel() && label->getParent() == hud) {
                return label;
            }
        }
        return nullptr;
    }
    // The entries follow child order, so the first one is the leftmost icon.
    std::vector<bool> lifeIconsShown() {
        std::vector<bool> shown;
        for (engine::Node* child : hud->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite != nullptr && sprite->pictureName() == "image/egg-life.png") {
                shown.push_back(sprite->isVisible());
            }
        }
        return shown;
    }
    // The pause button is an ImageMenuItem and does not count, so this turns true only once a
    // panel has put up its buttons.
    bool buttonsShown() { return find("SpriteMenuItem") != nullptr; }
    // The texts of the labels that a node carries as children.
    static std::vector<std::string> captionsOf(engine::Node* node) {
        std::vector<std::string> texts;
        for (engine::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::BitmapLabel*>(child)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }
    // The two tap points are the button positions that the victory test checks; moving a button
    // means changing both places.
    void tapRestart() { backend->tap({86, 140}); }
    void tapNextLevel() { backend->tap({186, 140}); }
};

TEST_F(StatusLayerTest, LaysOutTheDisplayAlongTheTopOfTheDesignArea) {
    const auto& children = hud->getChildren();
    // This must be an ASSERT, since the code below indexes children 0 to 4.
    ASSERT_EQ(children.size(), 5u); // label, pause menu, three icons, in that order
    ASSERT_EQ(children[0], scoreLabel());
    EXPECT_EQ(scoreLabel()->getString(), "0");
    EXPECT_EQ(scoreLabel()->fontFile(), "fonts/futura-48.fnt");
    EXPECT_EQ(scoreLabel()->getScaleX(), 0.5f);
    EXPECT_EQ(scoreLabel()->getPosition(), (Vec2{257, 450}));

    EXPECT_STREQ(children[1]->className(), "Menu");
    EXPECT_EQ(children[1]->getPosition(), (Vec2{0, 0}));
    auto* pause = findAs<engine::ImageMenuItem>("ImageMenuItem");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getPosition(), (Vec2{15, 450}));
    EXPECT_EQ(pause->normalImage()->pictureName(), "image/CloseSelected.png");
    EXPECT_EQ(pause->pressedImage()->pictureName(), "image/CloseNormal.png");

    const std::array<float, 3> iconX{40, 55, 70};
    for (std::size_t i = 0; i < iconX.size(); ++i) {
        auto* icon = dynamic_cast<engine::Sprite*>(children[2 + i]);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->pictureName(), "image/egg-life.png");
        EXPECT_EQ(icon->getPosition(), (Vec2{iconX[i], 450}));
        EXPECT_EQ(icon->getScaleX(), 0.6f);
    }
    EXPECT_EQ(lifeIconsShown(), (std::vector<bool>{true, true, true}));
    // The single play frame is the one run by the fixture's SetUp.
    EXPECT_EQ(hud->describe()["state"], (nlohmann::json{{"score", 0}, {"playFrames", 1}}));
}

TEST_F(StatusLayerTest, ShowLifesShowsTheIconsBelowTheCount) {
    struct Case {
        int count;
        std::vector<bool> shown;
    };
    // In sequence on one layer: icons hidden before come back.
    for (const Case& c :
         {Case{2, {true, true, false}}, Case{0, {false, false, false}}, Case{5, {true, true, true}},
          Case{-1, {false, false, false}}, Case{1, {true, false, false}}}) {
        hud->showLifes(c.count);
        EXPECT_EQ(lifeIconsShown(), c.shown) << "showLifes(" << c.count << ")";
    }
}

// A life lost (fewer lives than shown) is felt as a short pulse, unless sound is muted; an extra
// life, or the same count again, is not. The state report lists the pulses.
TEST_F(StatusLayerTest, ALifeLostSendsAShortPulseUnlessTheVibrationIsOff) {
    // Without a vibration key of its own, the pulse follows the stored sound switch (files from
    // when the speaker muted both); with one, the key alone decides, whatever the sound.
    struct Case {
        int count;
        std::optional<bool> soundOn;
        std::optional<bool> vibrationOn;
        std::vector<int> pulses;
    };
    for (const Case& c : {Case{2, {}, {}, {150}}, Case{2, {}, {}, {}}, Case{3, {}, {}, {}},
                          Case{1, false, {}, {}}, Case{0, true, {}, {150}}, Case{3, {}, {}, {}},
                          Case{2, false, true, {150}}, Case{1, true, false, {}}}) {
        if (c.soundOn) {
            settings().setBool(coopdash::settings::kSoundOn, *c.soundOn);
        }
        if (c.vibrationOn) {
            settings().setBool(coopdash::settings::kVibrationOn, *c.vibrationOn);
        }
        hud->showLifes(c.count);
        EXPECT_EQ(engine::StateReport::take()["vibrations"], nlohmann::json(c.pulses))
            << "showLifes(" << c.count << ")";
    }
}

TEST_F(StatusLayerTest, TheScoreLabelShowsEachNumberInDecimal) {
    // INT_MIN has no positive counterpart in an int, so a conversion that first flips the sign
    // would fail on it.
    for (int value : {12, 0, -3, INT_MIN}) {
        hud->onGamePlaying(value);
        EXPECT_EQ(scoreLabel()->getString(), std::to_string(value));
        EXPECT_EQ(hud->describe()["state"]["score"], value);
    }
    hud->onGamePlaying(-3);
    EXPECT_EQ(scoreLabel()->glyphQuads().size(), 2u) << "the minus sign is drawn";
    hud->onGameStart();
    // The start report leaves the number alone; the label changes only with the next
    // onGamePlaying.
    EXPECT_EQ(scoreLabel()->getString(), "-3");
}

TEST_F(StatusLayerTest, DefeatShowsThePictureThenTheFinalNumberThenTheButtons) {
    settings().setInt("levelSelect", 3);
    hud->onGamePlaying(7);
    hud->onGameEnd(4);
    engine::Sprite* gameOver = picture("image/gameover.png");
    ASSERT_NE(gameOver, nullptr);
    EXPECT_EQ(gameOver->getPosition(), (Vec2{136, 385}));
    EXPECT_EQ(gameOver->getOpacity(), 255);
    EXPECT_EQ(settings().getBool("isLevel4Lock", true), false) << "stored as the level ends";

    frames(29);
    EXPECT_EQ(finalNumber(), nullptr);
    frames(1); // 0.5 s
    engine::BitmapLabel* number = finalNumber();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "4") << "the value passed, not the last one shown";
    EXPECT_EQ(scoreLabel()->getString(), "7");
    EXPECT_EQ(number->getScaleX(), 0.5f);
    EXPECT_NEAR(number->getPositionX(), 86, 8);
    EXPECT_NEAR(number->getPositionY(), 240, 2);

    frames(47);
    EXPECT_FALSE(buttonsShown());
    frames(1); // 1.3 s
    EXPECT_TRUE(buttonsShown());
    EXPECT_EQ(number->getPosition(), (Vec2{136, 250}));
    EXPECT_EQ(hud->describe()["state"]["score"], 4);
}

TEST_F(StatusLayerTest, VictoryShowsThePictureThenTheButtonsHalfASecondLater) {
    settings().setInt("levelSelect", 5);
    hud->onGameWin();
    engine::Sprite* head = picture("image/head.png");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getPosition(), (Vec2{136, 370}));
    EXPECT_EQ(settings().getBool("isLevel6Lock", true), false) << "stored as the level ends";

    frames(29);
    EXPECT_FALSE(buttonsShown());
    frames(1);
    ASSERT_TRUE(buttonsShown());
    EXPECT_EQ(finalNumber(), nullptr);

    auto* restart = findAs<engine::SpriteMenuItem>("SpriteMenuItem", 0);
    auto* next = findAs<engine::SpriteMenuItem>("SpriteMenuItem", 1);
    EXPECT_EQ(restart->getPosition(), (Vec2{86, 140}));
    EXPECT_EQ(restart->normalImage()->pictureName(), "image/replay.png");
    EXPECT_EQ(restart->pressedImage()->getPositionY(), -4);
    EXPECT_EQ(next->getPosition(), (Vec2{186, 140}));
    EXPECT_EQ(next->normalImage()->pictureName(), "image/back.png");
    EXPECT_TRUE(next->normalImage()->isFlippedX());
    EXPECT_EQ(restart->getParent()->getParent()->getParent(), hud) << "menu in a container";

    frames(120); // nothing more happens, nothing is written again
    EXPECT_EQ(find("SpriteMenuItem", 2), nullptr);
}

// The play clock runs while the level plays, stands still while paused, stops at the end; the
// victory panel shows the win's time and the best, which the store keeps.
TEST_F(StatusLayerTest, TheVictoryPanelShowsTheWinsTimeAndTheBestOfTheLevel) {
    struct Case {
        int playFor;
        std::vector<std::string> lines;
        int stored;
    };
    for (const Case& c : {Case{1499, {"time 0:25", "best 0:16", "most stars 3"}, 1000},
                          Case{599, {"time 0:10", "new best", "most stars 3"}, 600}}) {
        TearDown();
        SetUp(); // a new display, one frame of play
        settings().setInt("levelSelect", 2);
        settings().setInt("level2BestFrames", 1000); // 0:16
        frames(c.playFor / 2);
        pauseByButton();
        frames(200);
        backend->tap({161, 270}); // continue
        frames(c.playFor - c.playFor / 2);
        EXPECT_EQ(hud->getPlayFrames(), c.playFor + 1);
        hud->onGameWin();
        frames(60);
        EXPECT_EQ(hud->getPlayFrames(), c.playFor + 1) << "the clock stops at the win";
        engine::Sprite* banner = picture("image/head.png");
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(captionsOf(banner), c.lines);
        EXPECT_EQ(settings().getInt("level2BestFrames", 0), c.stored);
    }
}

// The end of a level is stored in the frame it is decided: a pause and leave before the panel's
// buttons show (or a closed window) keeps the next level open and the win's time and stars.
TEST_F(StatusLayerTest, TheLevelsEndIsStoredAtOnceWhateverThePlayerDoesNext) {
    for (bool won : {true, false}) {
        TearDown();
        SetUp();
        settings().setInt("levelSelect", 1);
        if (won) {
            hud->onGameWin();
        } else {
            hud->onGameEnd(2);
        }
        backend->key(engine::KeyCode::Back);
        backend->tap({111, 270}); // the pause scene's arrow: no question after the end
        frames(60);
        ASSERT_EQ(stack(), std::vector<std::string>{"LevelSelectScene"}) << won;
        nlohmann::json expected = {{"levelSelect", 1}, {"isLevel2Lock", false}};
        if (won) {
            expected["level1BestFrames"] = 1;
            expected["level1Stars"] = 3;
        }
        EXPECT_EQ(settings().values(), expected) << won;
    }
}

// Stars by lives lost (an extra life does not give one back); the panel shows the win's as a row
// of three, the dimmed ones not earned, and the level's most; the store keeps the most.
TEST_F(StatusLayerTest, TheVictoryPanelShowsTheWinsStarsAndTheLevelsMost) {
    struct Case {
        std::vector<int> livesShown;
        int storedStars; // 0: none stored
        int stars;
        std::string mostLine;
        int stored;
    };
    for (const Case& c :
         {Case{{}, 0, 3, "most stars 3", 3}, Case{{2}, 0, 2, "most stars 2", 2},
          Case{{2, 1}, 0, 1, "most stars 1", 1}, Case{{2, 3, 2}, 0, 1, "most stars 1", 1},
          Case{{1}, 3, 1, "most stars 3", 3}, Case{{2}, 1, 2, "most stars 2", 2}}) {
        TearDown();
        SetUp();
        settings().setInt("levelSelect", 4);
        if (c.storedStars > 0) {
            settings().setInt("level4BestFrames", 100);
            settings().setInt("level4Stars", c.storedStars);
        }
        for (int lives : c.livesShown) {
            hud->showLifes(lives);
        }
        hud->onGameWin();
        engine::Sprite* banner = picture("image/head.png");
        ASSERT_NE(banner, nullptr);
        std::vector<bool> earned;
        for (engine::Node* child : banner->getChildren()) {
            auto* star = dynamic_cast<engine::Sprite*>(child);
            if (star != nullptr && star->pictureName() == "image/star.png") {
                earned.push_back(star->getColor() == engine::Color3{255, 255, 255});
            }
        }
        std::vector<bool> expected(3, false);
        std::fill_n(expected.begin(), c.stars, true);
        EXPECT_EQ(earned, expected) << c.stars;
        EXPECT_EQ(captionsOf(banner).back(), c.mostLine);
        EXPECT_EQ(settings().getInt("level4Stars", 0), c.stored) << c.stars;
    }
}

// A lost life flashes the edge of the screen red for a moment; with reduced motion it does not.
// An extra life flashes nothing.
TEST_F(StatusLayerTest, ALostLifeFlashesTheEdgeUnlessReducedMotion) {
    auto flash = [&] { return find("EdgeFlash"); };
    hud->showLifes(3);
    EXPECT_EQ(flash(), nullptr);
    hud->showLifes(2);
    ASSERT_NE(flash(), nullptr);
    EXPECT_TRUE(flash()->isVisible());
    EXPECT_EQ(flash()->getOpacity(), 255);
    frames(12);
    EXPECT_LT(flash()->getOpacity(), 255) << "it fades";
    frames(20);
    EXPECT_FALSE(flash()->isVisible()) << "gone after 0.4 s";
    hud->showLifes(3);
    EXPECT_FALSE(flash()->isVisible());

    settings().setBool("reducedMotion", true);
    hud->showLifes(1);
    frames(1);
    EXPECT_FALSE(flash()->isVisible());
}

TEST_F(StatusLayerTest, NumbersCarryWhatTheyCount) {
    engine::Sprite* bird = nullptr;
    for (engine::Node* child : scoreLabel()->getChildren()) {
        bird = dynamic_cast<engine::Sprite*>(child);
    }
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->pictureName(), "image/bird.png");
    // A child's position is relative to its parent, so a negative x lies left of the label's
    // origin.
    EXPECT_LT(bird->getPositionX(), 0) << "left of the number";
    hud->onGameEnd(4);
    // One frame past the half second at which the final number appears.
    frames(31);
    ASSERT_NE(finalNumber(), nullptr);
    EXPECT_EQ(captionsOf(finalNumber()), std::vector<std::string>{"birds left"});
    frames(60);
    EXPECT_FALSE(settings().has("level0BestFrames")) << "a defeat records no time";
}

// The stored level, or none; what the panel unlocks (null: nothing), what next level starts
// (none: the finale after the last level, or else nothing).
constexpr int kLast = coopdash::kLevelCount;

struct LevelCase {
    std::optional<int> stored;
    std::optional<int> unlocked;
    std::optional<int> started;
    bool finale = false; // next level leads to the finale
};

// Runs the victory panel once for each stored level, including none at all and the largest int.
class PanelButtonsTest : public StatusLayerTest, public testing::WithParamInterface<LevelCase> {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates the settings and the layer. The level is
        // thus stored after the layer exists, and the panel must pick it up later.
        StatusLayerTest::SetUp();
        if (GetParam().stored) {
            settings().setInt("levelSelect", *GetParam().stored);
        }
    }
};

TEST_P(PanelButtonsTest, ThePanelUnlocksTheLevelAfterTheStoredOne) {
    nlohmann::json expected = settings().values();
    hud->onGameWin();
    frames(31);
    ASSERT_TRUE(buttonsShown());
    if (std::optional<int> level = GetParam().stored;
        level && *level >= 1 && *level <= coopdash::kLevelCount) {
        expected["level" + std::to_string(*level) + "BestFrames"] = 1;
        expected["level" + std::to_string(*level) + "Stars"] = 3;
    }
    if (GetParam().unlocked) {
        expected[coopdash::settings::levelLockKey(*GetParam().unlocked)] = false;
    } else {
        EXPECT_EQ(warningsContaining("no next level"), 1);
    }
    EXPECT_EQ(settings().values(), expected);
}

TEST_P(PanelButtonsTest, NextLevelStartsTheFollowingLevelAndAfterTheLastTheFinale) {
    hud->onGameWin();
    frames(31);
    nlohmann::json before = settings().values();
    tapNextLevel();
    if (GetParam().started) {
        EXPECT_EQ(settings().getInt("levelSelect", 0), *GetParam().started);
        EXPECT_TRUE(eng().isInTransition());
        frames(60);
        EXPECT_EQ(stack(), std::vector<std::string>{"GameScene"});
    } else if (GetParam().finale) {
        EXPECT_EQ(settings().values(), before);
        EXPECT_TRUE(eng().isInTransition());
        frames(60);
        EXPECT_EQ(stack(), std::vector<std::string>{"FinaleScene"});
    } else {
        EXPECT_EQ(settings().values(), before);
        EXPECT_FALSE(eng().isInTransition());
        EXPECT_EQ(eng().getRunningScene(), game);
    }
}

INSTANTIATE_TEST_SUITE_P(StoredLevels, PanelButtonsTest,
                         testing::Values(LevelCase{std::nullopt, 1, 1}, LevelCase{1, 2, 2},
                                         LevelCase{kLast - 1, kLast, kLast},
                                         LevelCase{kLast, kLast + 1, std::nullopt, true},
                                         LevelCase{INT_MAX, std::nullopt, std::nullopt}),
                         [](const testing::TestParamInfo<LevelCase>& level) {
                             return level.param.stored
                                        ? "Stored" + std::to_string(*level.param.stored)
                                        : std::string("NoneStored");
                         });

TEST_F(StatusLayerTest, RestartStartsANewGameSceneOfTheSameLevel) {
    settings().setInt("levelSelect", 4);
    hud->onGameEnd(0);
    // 78 frames are the 1.3 seconds a defeat takes to show its buttons.
    frames(78);
    ASSERT_TRUE(buttonsShown());
    tapRestart();
    EXPECT_TRUE(eng().isInTransition());
    frames(59);
    EXPECT_TRUE(eng().isInTransition()) << "a 1-second fade";
    frames(1);
    EXPECT_EQ(stack(), std::vector<std::string>{"GameScene"});
    // Restart leaves the stored level as it was, unlike the next-level button, which moves it on.
    EXPECT_EQ(settings().getInt("levelSelect", 0), 4);
}

TEST_F(StatusLayerTest, APadPlaysOnThroughTheEndPanelsButtonsAndNeverPressesThePauseButton) {
    settings().setInt("levelSelect", 5);
    backend->pad(engine::PadButton::A); // a flap in play: the pause button takes no focus
    backend->pad(engine::PadButton::A);
    EXPECT_EQ(stack(), std::vector<std::string>{"Scene"});
    EXPECT_FALSE(findAs<engine::Menu>("Menu", 0)->describe().contains("state"));
    hud->onGameWin();
    frames(30);
    ASSERT_TRUE(buttonsShown());
    auto* menu = findAs<engine::Menu>("Menu", 1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->describe()["state"]["focused"], 0) << "shown at once: the pad is in use";
    backend->pad(engine::PadButton::Right);
    EXPECT_EQ(menu->describe()["state"]["focused"], 1);
    backend->pad(engine::PadButton::A);
    EXPECT_TRUE(eng().isInTransition()) << "the next level starts";
    EXPECT_EQ(settings().getInt("levelSelect", 0), 6);
}

} // namespace
