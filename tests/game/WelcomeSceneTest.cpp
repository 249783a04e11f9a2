// The title screen: its layout, the sound toggle and what it stores, START and the keys.

#include "scenes/WelcomeScene.h"

#include "platform/Sprite.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "platform/widgets/ToggleMenuItem.h"
#include "support/GameFixture.h"
#include "support/ScreenPixels.h"

namespace {

using coopdash::WelcomeScene;

// The tests launch the title screen on a headless backend, drive it with taps, keys and counted
// frames, and read the outcome from the scene's children, the audio, the settings and the engine's
// state. SetUp launches once, so a test body starts with the title running; tests that need
// another starting state reset the engine, replace the backend and launch again. The scene and the
// toggle are looked up anew at each call, so no pointer is kept across a scene change. The
// tall-screen fixture reuses this with another screen size.
class WelcomeSceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        launch();
    }
    // The cast gives null while another kind of scene runs, which is what the ASSERT_NE checks
    // rely on.
    WelcomeScene* welcome() { return dynamic_cast<WelcomeScene*>(eng().getRunningScene()); }
    engine::ToggleMenuItem* toggle() { return findAs<engine::ToggleMenuItem>("ToggleMenuItem"); }
    void tapToggle() { backend->tap({136, 190}); }
};

TEST_F(WelcomeSceneTest, LaunchShowsTheTitleScreenLaidOutOnTheVisibleArea) {
    ASSERT_NE(welcome(), nullptr);
    // Half of this size is the centre 136, 240. The heights below lie around it: the title at 240
    // + 150, START at 240 + 50 and the toggle at 240 - 50.
    EXPECT_EQ(eng().getVisibleSize(), (engine::Size{272, 480}));
    const auto& children = welcome()->getChildren();
    // Asserted because the indexing below would run past the end of a shorter list. No soil is
    // among the four at this height.
    ASSERT_EQ(children.size(), 4u);
    auto picture = [](engine::Node* node) {
        return dynamic_cast<engine::Sprite*>(node)->pictureName();
    };
    EXPECT_EQ(picture(children[0]), "image/00.png");
    EXPECT_EQ(children[0]->getPosition(), (engine::Vec2{136, 240}));
    EXPECT_EQ(picture(children[1]), "image/earth.png");
    EXPECT_FLOAT_EQ(children[1]->getBoundingBox().origin.y, 0); // the earth's bottom edge
    EXPECT_EQ(picture(children[2]), "image/coopdash.png");
    EXPECT_EQ(children[2]->getPosition(), (engine::Vec2{136, 390}));
    EXPECT_STREQ(children[3]->className(), "Menu");
    EXPECT_EQ(find("SpriteMenuItem")->getPosition(), (engine::Vec2{136, 290}));
    EXPECT_EQ(toggle()->getPosition(), (engine::Vec2{136, 190}));
    EXPECT_TRUE(welcome()->isSoundOn());
    // Index 0 goes with sound on and index 1 with muted.
    EXPECT_EQ(toggle()->getSelectedIndex(), 0u);
}

TEST_F(WelcomeSceneTest, TheToggleMutesAndRestoresEffects) {
    tapToggle();
    EXPECT_EQ(toggle()->describe()["image"], "image/sound2.png");
    EXPECT_EQ(audio().getEffectsVolume(), 0);
    EXPECT_FALSE(welcome()->isSoundOn());
    // Drops what was recorded up to here, so the list compared below holds only what the second
    // tap played.
    audio().takeRecord();
    tapToggle();
    EXPECT_EQ(toggle()->describe()["image"], "image/sound.png");
    EXPECT_EQ(audio().getEffectsVolume(), 1);
    EXPECT_EQ(audio().takeRecord(), std::vector<std::string>{"sounds/whenDian.wav"});
}

TEST_F(WelcomeSceneTest, ANewWelcomeSceneShowsTheVolumeAsItStands) {
    tapToggle(); // muted
    backend->tap({136, 290});
    // The fade lasts 60 frames, so 70 are enough for it to end before the key is pressed.
    frames(70);
    ASSERT_EQ(runningSceneClass(), "LevelSelectScene");
    backend->key(engine::KeyCode::Back);
    frames(70);
    ASSERT_NE(welcome(), nullptr);
    // The sound was muted in the earlier scene, so a new scene that simply started as on would
    // disagree with the volume.
    EXPECT_FALSE(welcome()->isSoundOn());
    EXPECT_EQ(toggle()->getSelectedIndex(), 1u);
    EXPECT_EQ(toggle()->describe()["image"], "image/sound2.png");
    tapToggle(); // a tap flips the real state: sound comes back
    EXPECT_EQ(audio().getEffectsVolume(), 1);
    EXPECT_TRUE(welcome()->isSoundOn());
}

// The choice is kept: the next launch starts muted or not as the last toggle left it.
TEST_F(WelcomeSceneTest, TheToggleStoresTheSoundAndALaunchStartsAsStored) {
    for (bool stored : {false, true}) {
        eng().reset();
        backend = std::make_unique<engine::HeadlessBackend>(engine::Size{272, 480});
        // Must come before launch(), since the starting volume is taken from the stored value.
        settings().setBool("soundOn", stored);
        launch();
        EXPECT_EQ(audio().getEffectsVolume(), stored ? 1 : 0);
        EXPECT_EQ(welcome()->isSoundOn(), stored);
        EXPECT_EQ(toggle()->getSelectedIndex(), stored ? 0u : 1u);
        tapToggle();
        // The fallback is the old value, so a missing key fails the check just as an unchanged one
        // does.
        EXPECT_EQ(settings().getBool("soundOn", stored), !stored);
        EXPECT_EQ(welcome()->describe()["state"]["soundOn"], !stored);
    }
}

TEST_F(WelcomeSceneTest, StartLeadsToLevelSelectionBehindAOneSecondFade) {
    backend->tap({136, 290});
    EXPECT_TRUE(eng().isInTransition());
    // The new scene already counts as the running one when the fade begins, so its class alone
    // does not show that the fade is over.
    EXPECT_EQ(runningSceneClass(), "LevelSelectScene");
    // One second is 60 frames: the fade is still on after 59 and over after one more.
    frames(59);
    EXPECT_TRUE(eng().isInTransition());
    frames(1);
    EXPECT_FALSE(eng().isInTransition());
}

TEST_F(WelcomeSceneTest, AnyKeyEndsTheApplicationAtOnce) {
    // Each key gets a launch of its own, because the first one has already ended the application.
    for (engine::KeyCode key : {engine::KeyCode::Back, engine::KeyCode::Other}) {
        eng().reset();
        backend = std::make_unique<engine::HeadlessBackend>(engine::Size{272, 480});
        launch();
        backend->key(key);
        EXPECT_TRUE(eng().hasEnded());
        EXPECT_FALSE(eng().isInTransition());
    }
}

} // namespace

// A 20:9 phone at one pixel a point: the title's earth stays 240 points below the middle and
// soil fills the room under it to the bottom edge, as in the levels.
class TallScreenWelcome : public WelcomeSceneTest {
protected:
    engine::Size screenSize() const override { return {272, 605}; }
};

TEST_F(TallScreenWelcome, SoilFillsTheScreenUnderTheEarth) {
    ASSERT_EQ(eng().getVisibleSize(), (engine::Size{272, 605}));
    engine::Node* soil = nullptr;
    // Found by its picture, so the test does not depend on the soil's place among the children.
    for (engine::Node* child : welcome()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && sprite->pictureName() == "image/earthDeep.png") {
            soil = sprite;
        }
    }
    ASSERT_NE(soil, nullptr);
    // 302.5 - 240 puts the ground line at 62.5, so the soil should reach from -1 to 63.5.
    const float foot = 605.0f / 2 - 240;
    float half = soil->getContentSize().height * soil->getScaleY() / 2;
    EXPECT_NEAR(soil->getPositionY() - half, -1, 0.01);       // a point past the edge
    EXPECT_NEAR(soil->getPositionY() + half, foot + 1, 0.01); // a point under the ground

    frames(1);
    ScreenPixels screen = ScreenPixels::grab(*backend);
    // Near the left edge, in the middle and near the right edge of the 272 columns, so soil that
    // is too narrow shows up as well.
    for (int x : {2, 136, 269}) {
        engine::Color3 bottom = screen.at(x, screen.height() - 1);
        SCOPED_TRACE("x " + std::to_string(x));
        EXPECT_GT(bottom.r, bottom.b + 20); // the soil's brown, not the background's green
    }
}
