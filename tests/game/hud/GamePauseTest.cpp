// The pause scene: its snapshot, buttons and keys, the sound toggle and the sensitivity slider.

#include "hud/GamePause.h"

#include "game/hud/HudFixture.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/widgets/BitmapLabel.h"
#include "platform/widgets/RenderTarget.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "platform/widgets/ToggleMenuItem.h"
#include "support/ScreenPixels.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace {

using engine::Vec2;

// Counts its per-frame steps: a stand-in for the level's timers.
class Ticker : public engine::Node {
public:
    // Made through createObject, like the engine's own nodes, so a test adds it to a scene without
    // deleting it.
    static Ticker* create() { return engine::createObject<Ticker>(); }
    // The elapsed time goes unused: one call is one count, so the difference between two readings
    // is the number of steps run.
    void tick(float) { ++ticks; }
    int ticks = 0;
};

// Builds on the HUD fixture, where the game scene runs alone until a tap or key pushes the pause
// scene. The helpers look things up anew at each call, since continuing and pausing again makes
// new nodes.
class GamePauseTest : public HudTest {
protected:
    // The top of the stack, which is the pause scene only while paused; before that it is the game
    // scene itself.
    engine::Scene* pauseScene() { return eng().sceneStack().back(); }
    engine::Slider* slider() { return findAs<engine::Slider>("Slider"); }
    // Both taps aim at button centres, which the first test below checks: (161, 270) and (111,
    // 270). A button that moves needs its tap moved with it.
    void tapContinue() { backend->tap({161, 270}); }
    void tapBack() { backend->tap({111, 270}); }
};

// Pins the whole tree of the pause scene, children in drawing order, so the indices below hold
// only while the z orders stay as checked.
TEST_F(GamePauseTest, ThePauseButtonPushesAGreyedSnapshotUnderThePauseControls) {
    pauseByButton();
    ASSERT_EQ(stack(), (std::vector<std::string>{"Scene", "Scene"}));
    // The front is the bottom of the stack: the very same game scene must wait there, not a copy
    // or a replacement.
    EXPECT_EQ(eng().sceneStack().front(), game);
    EXPECT_FALSE(eng().isInTransition()) << "a push has no fade";

    const auto& children = pauseScene()->getChildren();
    ASSERT_EQ(children.size(), 2u);
    auto* snapshot = dynamic_cast<engine::Sprite*>(children[0]);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->pictureName(), "render-target");
    EXPECT_EQ(snapshot->getLocalZOrder(), 0);
    EXPECT_EQ(snapshot->getPosition(), (Vec2{136, 240}));
    EXPECT_EQ(snapshot->getContentSize(), (engine::Size{272, 480}));
    // The tint multiplies each channel by 166/255, about 0.65. The pixel comparison further down
    // computes its grey from the same number, so the two change together.
    EXPECT_EQ(snapshot->getColor(), (engine::Color3{166, 166, 166}));
    EXPECT_STREQ(children[1]->className(), "GamePause");
    EXPECT_EQ(children[1]->getLocalZOrder(), 1);

    const auto& controls = children[1]->getChildren();
    ASSERT_EQ(controls.size(), 3u); // caption and slider at z 0, then the menu at z 2
    EXPECT_EQ(controls[0], slider());
    EXPECT_EQ(slider()->getPosition(), (Vec2{136, 210}));
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(controls[1])->pictureName(), "image/sensibility.png");
    EXPECT_EQ(controls[1]->getPosition(), (Vec2{136, 180}));
    EXPECT_STREQ(controls[2]->className(), "Menu");
    EXPECT_EQ(controls[2]->getLocalZOrder(), 2);
    auto* resume = findAs<engine::ImageMenuItem>("ImageMenuItem", 0);
    auto* back = findAs<engine::ImageMenuItem>("ImageMenuItem", 1);
    EXPECT_EQ(resume->getPosition(), (Vec2{161, 270}));
    EXPECT_EQ(resume->normalImage()->pictureName(), "image/CloseNormal.png");
    EXPECT_EQ(resume->pressedImage()->pictureName(), "image/CloseSelected.png");
    EXPECT_EQ(back->getPosition(), (Vec2{111, 270}));
    EXPECT_EQ(back->normalImage()->pictureName(), "image/back.png");
}

// The pause scene's toggle is the title's: it mutes and restores every effect and stores it.
TEST_F(GamePauseTest, TheSoundToggleMutesAndStoresTheChoice) {
    // Muted before the pause scene is made, so the toggle must take its first position from the
    // audio's volume: index 1 is off.
    audio().setEffectsVolume(0);
    pauseByButton();
    auto* toggle = findAs<engine::ToggleMenuItem>("ToggleMenuItem");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getPosition(), (Vec2{136, 130}));
    EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "it shows the sound as it is";
    EXPECT_FALSE(settings().has("soundOn")) << "opening writes nothing";
    // Empties the record of sounds, so that the check after the tap sees that tap's sound and
    // nothing earlier.
    audio().takeRecord();
    backend->tap({136, 130});
    EXPECT_EQ(audio().getEffectsVolume(), 1);
    // The default handed in is the opposite of the expected value, here and after the second tap,
    // so a key that was never stored fails the check.
    EXPECT_EQ(settings().getBool("soundOn", false), true);
    EXPECT_EQ(audio().takeRecord(), std::vector<std::string>{"sounds/whenDian.wav"});
    EXPECT_EQ(find("GamePause")->describe()["state"]["soundOn"], true);
    backend->tap({136, 130});
    EXPECT_EQ(audio().getEffectsVolume(), 0);
    EXPECT_EQ(settings().getBool("soundOn", true), false);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(stack().size(), 2u) << "the game stays paused";
}

// The 28-point pause and continue buttons take touches 36 points wide, around the pictures they
// keep, the pause button's reaching past the screen's edge.
TEST_F(GamePauseTest, ThePauseAndContinueButtonsTakeTouchesAFingertipWide) {
    // The pause button's centre is x 15 and half of 36 is 18: x 32.5 lies 17.5 away and hits,
    // though the 28-point picture ends 14 from the centre. At the end x 33.5 lies 18.5 away and
    // misses.
    backend->tap({32.5f, 450});
    ASSERT_EQ(stack().size(), 2u) << "the pause button, 17.5 points right of its centre";
    auto* resume = findAs<engine::ImageMenuItem>("ImageMenuItem", 0);
    // The wider touch area must not show in the item's own size or position, which still describe
    // the picture.
    EXPECT_EQ(resume->getContentSize(), (engine::Size{28, 28}));
    EXPECT_EQ(resume->getPosition(), (Vec2{161, 270}));
    backend->tap({161, 287.5f});
    EXPECT_EQ(stack().size(), 1u) << "continue, 17.5 points above its centre";
    backend->tap({33.5f, 450});
    EXPECT_EQ(stack().size(), 1u) << "beyond the 36 points";
}

TEST_F(GamePauseTest, AnyKeyPausesTheRunningGameAndNoKeyActsOnThePauseScene) {
    // Each pass begins and ends with the game running alone, so every key is tried from the same
    // state.
    for (engine::KeyCode key :
         {engine::KeyCode::Back, engine::KeyCode::Space, engine::KeyCode::Other}) {
        backend->key(key);
        ASSERT_EQ(stack().size(), 2u) << engine::keyName(key);
        engine::Scene* pause = pauseScene();
        // The key that paused, pressed again, must neither continue nor push a second pause scene;
        // Menu is tried as well.
        backend->key(key);
        backend->key(engine::KeyCode::Menu);
        frames(2);
        // Compares the scenes themselves, not their class names, so a pause scene closed and
        // opened again would be noticed.
        EXPECT_EQ(eng().sceneStack(), (std::vector<engine::Scene*>{game, pause}));
        EXPECT_FALSE(eng().hasEnded());
        tapContinue();
        ASSERT_EQ(stack().size(), 1u);
    }
}

// Watches three kinds of time that a pause must hold: physics through the falling crate, scheduled
// calls through the ticker, and the timed steps of the end panel.
TEST_F(GamePauseTest, TheGameStandsStillWhilePausedAndContinueResumesIt) {
    auto* crate = engine::Sprite::create("image/lock.png");
    auto* body = engine::PhysicsBody::create(1);
    body->addBox({20, 20});
    crate->setPhysicsBody(body);
    crate->setPosition(200, 400);
    game->addChild(crate);
    auto* ticker = Ticker::create();
    game->addChild(ticker);
    // An interval of 0 calls tick once per frame, which the count after continuing relies on.
    ticker->schedule(&Ticker::tick, 0);
    hud->onGameWin(); // a panel under way
    frames(10);

    // Taken as values before the pause, so they stay put whatever the nodes do later.
    const Vec2 position = crate->getPosition();
    const Vec2 velocity = body->getVelocity();
    const int ticks = ticker->ticks;
    pauseByButton();
    // Two seconds at 60 frames each, four times the panel's 0.5 s: a step that ignored the pause
    // would have shown the buttons by now.
    frames(120);
    EXPECT_EQ(crate->getPosition(), position);
    EXPECT_EQ(body->getVelocity(), velocity);
    EXPECT_EQ(ticker->ticks, ticks);
    EXPECT_EQ(find("SpriteMenuItem"), nullptr) << "the panel's steps are held too";

    tapContinue();
    EXPECT_EQ(stack(), std::vector<std::string>{"Scene"});
    frames(1);
    EXPECT_EQ(ticker->ticks, ticks + 1);
    EXPECT_LT(crate->getPositionY(), position.y);
    EXPECT_LT(body->getVelocity().y, velocity.y) << "it goes on falling, not from rest";
    frames(18); // 10 + 1 + 18 frames: still short of the panel's 0.5 s
    EXPECT_EQ(find("SpriteMenuItem"), nullptr);
    // The 30th frame of play, 10 + 1 + 18 + 1, is the 0.5 s at which the buttons appear; the 120
    // paused frames count for nothing.
    frames(1);
    EXPECT_NE(find("SpriteMenuItem"), nullptr);
}

// Once the level has ended there is nothing left to lose, so the arrow leaves without the question
// asked during play.
TEST_F(GamePauseTest, BackFromAnEndedLevelLeavesAtOnceAndStoresNothingMore) {
    settings().setInt("levelSelect", 2);
    hud->onGameEnd(3);
    frames(60); // the final number is sliding; the buttons are not shown yet
    // Read after the end, which has already stored its result; from here on, pausing and leaving
    // must add nothing.
    nlohmann::json before = settings().values();
    backend->key(engine::KeyCode::Back);
    tapBack();
    EXPECT_TRUE(eng().isInTransition());
    frames(60);
    EXPECT_EQ(stack(), std::vector<std::string>{"LevelSelectScene"});
    // One more second, past the 1.3 s at which the panel's buttons were due, in case a late step
    // still wrote something.
    frames(60);
    EXPECT_EQ(settings().values(), before);
}

// While the level is under way the arrow asks "leave the level?" first: its no stands where the
// arrow stood, so a second tap answers no; yes leaves; continue stays where it is and works.
TEST_F(GamePauseTest, LeavingALevelUnderWayAsksFirstAndASecondTapAnswersNo) {
    // Both are lookups rather than kept pointers: the question does not exist until asked for, and
    // the second pause has its own nodes.
    auto question = [&] { return find("LeaveQuestion"); };
    auto back = [&] { return findAs<engine::ImageMenuItem>("ImageMenuItem", 1); };
    pauseByButton();
    EXPECT_EQ(question(), nullptr) << "made when first asked";
    tapBack();
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(question()->isVisible());
    EXPECT_FALSE(back()->isVisible());
    EXPECT_FALSE(eng().isInTransition());
    std::vector<std::string> words;
    // Collects labels until the lookup gives null. The game's score label is not among them, as
    // only the scene on top is searched.
    for (int i = 0; auto* label = findAs<engine::BitmapLabel>("BitmapLabel", i); ++i) {
        words.push_back(label->getString());
    }
    // Order matters here: yes comes before no, which is why the items are fetched below as 0 for
    // yes and 1 for no.
    EXPECT_EQ(words, (std::vector<std::string>{"leave the level?", "yes", "yes", "no", "no"}));
    auto* no = findAs<engine::SpriteMenuItem>("SpriteMenuItem", 1);
    EXPECT_EQ(no->getPosition(), (Vec2{111, 270}));

    tapBack(); // the second tap: no
    EXPECT_FALSE(question()->isVisible());
    EXPECT_TRUE(back()->isVisible());
    EXPECT_EQ(stack(), (std::vector<std::string>{"Scene", "Scene"}));

    tapBack();
    tapContinue(); // continue stays where it is, question or not
    EXPECT_EQ(stack(), std::vector<std::string>{"Scene"});

    pauseByButton();
    tapBack();
    auto* yes = findAs<engine::SpriteMenuItem>("SpriteMenuItem", 0);
    // Taps wherever yes stands, so only the place of no, under the arrow, is fixed by this test.
    backend->tap(yes->getPosition());
    EXPECT_TRUE(eng().isInTransition());
    frames(60);
    EXPECT_EQ(stack(), std::vector<std::string>{"LevelSelectScene"});
}

TEST_F(GamePauseTest, OpeningWritesNothingAndPlacesTheThumbFromTheStoredSensitivity) {
    struct Case {
        float stored; // negative: nothing stored
        float value;
    };
    // The stored range 40 to 80 maps onto 0 to 1: 70 gives (70 - 40) / 40 = 0.75, and 100 is held
    // at 1. The case with nothing stored must come first, because the settings carry over from
    // pass to pass.
    for (const Case& c : {Case{-1, 0.5f}, Case{40, 0}, Case{70, 0.75f}, Case{100, 1}}) {
        if (c.stored >= 0) {
            settings().setFloat("response", c.stored);
        }
        nlohmann::json before = settings().values();
        pauseByButton();
        ASSERT_NE(slider(), nullptr);
        EXPECT_FLOAT_EQ(slider()->getValue(), c.value) << c.stored;
        frames(2);
        tapContinue();
        // Even the 100 beyond the range stays as stored: only the thumb is held at the end, and
        // the value is not corrected on opening.
        EXPECT_EQ(settings().values(), before) << c.stored;
    }
}

TEST_F(GamePauseTest, DraggingTheSliderStoresEachSensitivityAsItComes) {
    // With nothing stored the thumb starts at 0.5, which is x 136 on the track, so touching there
    // is no change and stores nothing.
    pauseByButton();
    // The track runs from x 56 to 216; a touch beyond it holds at the end.
    backend->touchDown({136, 210});
    EXPECT_FALSE(settings().has("response")) << "a touch on the middle changes nothing";
    struct Step {
        float x;
        float response;
    };
    // The track is 160 points wide: x 96 is (96 - 56) / 160 = 0.25, so 40 + 0.25 * 40 = 50.
    // Returning to 136 does store 60 this time, since the thumb comes from elsewhere.
    for (const Step& step : {Step{10, 40}, Step{260, 80}, Step{136, 60}, Step{96, 50}}) {
        backend->touchMove({step.x, 210});
        // Read while the finger is still down, so each move must store by itself; the default 0
        // lies outside the range and cannot pass for a result.
        EXPECT_FLOAT_EQ(settings().getFloat("response", 0), step.response) << step.x;
    }
    backend->touchUp({96, 210});
    tapContinue();
    EXPECT_FLOAT_EQ(settings().getFloat("response", 0), 50);
}

TEST_F(GamePauseTest, TheSnapshotShowsTheWholeGameUprightAndGrey) {
    // Asymmetric content: the display at the top, a red box low on the right, the victory
    // panel with its buttons.
    auto* box = engine::Sprite::create("image/lock.png");
    box->setColor({255, 0, 0});
    box->setPosition(230, 40);
    game->addChild(box);
    hud->onGamePlaying(8);
    hud->onGameWin();
    // Enough frames for the panel's buttons, due after 30, so the panel is complete when the first
    // picture is taken.
    frames(40);
    ScreenPixels shown = ScreenPixels::grab(*backend);
    pauseByButton();
    ScreenPixels paused = ScreenPixels::grab(*backend);

    auto grey = [](engine::Color3 c) {
        // Whole-number arithmetic that rounds down, as in 200 * 166 / 255 = 130. The tolerance of
        // 3 per channel below absorbs a renderer that rounds otherwise.
        auto g = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * 166 / 255); };
        return engine::Color3{g(c.r), g(c.g), g(c.b)};
    };
    auto near = [](engine::Color3 a, engine::Color3 b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    };
    // Glyphs at half-pixel positions may land one pixel off in the snapshot: a pixel matches
    // when the greyed game shows its colour there or right beside it.
    auto matches = [&](int x, int y) {
        // Tries the pixel and its eight neighbours. The sampling below starts at 2 and ends at x
        // 266 and y 474, so a neighbour never falls off the 272 x 480 screen.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (near(paused.at(x, y), grey(shown.at(x + dx, y + dy)))) {
                    return true;
                }
            }
        }
        return false;
    };
    int compared = 0;
    std::vector<std::pair<int, int>> wrong;
    for (int y = 2; y < 478; y += 4) {
        // Rows count from the top, so a control at height 270 is on row 210 and the toggle at 130
        // on row 350. The display, the banner and the red box lie outside the band and are
        // compared.
        if (y > 140 && y < 372) {
            continue; // the pause controls (screen rows, top down)
        }
        for (int x = 2; x < 270; x += 4) {
            ++compared;
            if (!matches(x, y)) {
                wrong.emplace_back(x, y);
            }
        }
    }
    // Guards against a loop that compares too little to mean anything: 61 rows of 67 samples make
    // 4087.
    EXPECT_GT(compared, 4000);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels differ from the greyed game, first at "
                               << wrong.front().first << "," << wrong.front().second;
}

// Without a snapshot the scene must still be usable: the controls become its only child, and one
// warning tells of the lack.
TEST_F(GamePauseTest, AMissingSnapshotGivesThePauseSceneWithoutAPicture) {
    engine::Scene* scene = coopdash::GamePause::scene(nullptr, nullptr, false);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildren().size(), 1u);
    EXPECT_STREQ(scene->getChildren()[0]->className(), "GamePause");
    EXPECT_EQ(warningsContaining("no snapshot"), 1);
}

} // namespace
