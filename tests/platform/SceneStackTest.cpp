// The scene stack: replacing with a fade, pushing and popping, changes asked for in callbacks.

#include "platform/Scene.h"
#include "platform/input/Listeners.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

namespace {

// Runs scene changes on the engine and checks the exact order of life-cycle calls they cause.
// Journaled scenes and nodes append a line per call to one list shared by the whole process, and
// the fixture's take() hands over the lines gathered since the last take. Changes are requested
// first and carried out later, by applySceneChanges() or by running frames, so a test must do one
// of these before it looks at the stack or the journal.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// A scene or node that writes every life-cycle call into the journal, as "name:handler".
template <class Base> class Journaled : public Base {
public:
    static Journaled* create(const std::string& name) {
        // The name is set after construction, so a handler running inside createObject would log
        // an empty name.
        auto* node = engine::createObject<Journaled>();
        node->name = name;
        return node;
    }
    void onEnter() override {
        // The base call comes first, so lines written by children during it precede the parent's
        // own. That is why a child's enterDone stands before its scene's.
        Base::onEnter();
        journal().push_back(name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        journal().push_back(name + ":enterDone");
    }
    void onExitTransitionDidStart() override {
        Base::onExitTransitionDidStart();
        journal().push_back(name + ":exitStart");
    }
    void onExit() override {
        Base::onExit();
        journal().push_back(name + ":exit");
    }
    void cleanup() override {
        Base::cleanup();
        journal().push_back(name + ":cleanup");
    }
    // Marks the moment the object is really freed, which can be later than its cleanup line.
    ~Journaled() override { journal().push_back(name + ":gone"); }
    std::string name;
};
using Recorded = Journaled<engine::Scene>;
using RecordedNode = Journaled<engine::Node>;

using Lines = std::vector<std::string>;

class SceneStackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal outlives a test, and scenes of an earlier one may have written their last
        // lines after its final take().
        journal().clear();
    }
    Lines take() {
        Lines lines;
        // Swapping with an empty list returns the lines and clears the journal in one step, so
        // successive expectations never see the same line twice.
        lines.swap(journal());
        return lines;
    }
    std::vector<engine::Scene*> stack() { return eng().sceneStack(); }
};

TEST_F(SceneStackTest, ReplaceFadesOneSecondWithBothScenesRunningThenReleasesTheOld) {
    eng().runWithScene(Recorded::create("a"));
    EXPECT_EQ(take(), (Lines{"a:enter", "a:enterDone"}));

    auto* b = Recorded::create("b");
    eng().replaceScene(b, 1.0f);
    eng().applySceneChanges();
    EXPECT_EQ(take(), (Lines{"a:exitStart", "b:enter"}));
    EXPECT_TRUE(eng().isInTransition());
    EXPECT_EQ(stack(), std::vector<engine::Scene*>({b}));
    // A one-second fade lasts 60 frames at the default 1/60 second: after 59 it still runs, and
    // the 60th ends it.
    frames(59);
    EXPECT_TRUE(eng().isInTransition());
    EXPECT_TRUE(take().empty());
    frames(1);
    EXPECT_FALSE(eng().isInTransition());
    // The old scene leaves completely before the new one is told its entrance is done, and it is
    // freed last.
    EXPECT_EQ(take(), (Lines{"a:exit", "a:cleanup", "b:enterDone", "a:gone"}));
}

TEST_F(SceneStackTest, AChildAddedDuringTheFadeInFinishesEnteringWithItsScene) {
    eng().runWithScene(Recorded::create("a"));
    auto* b = Recorded::create("b");
    eng().replaceScene(b, 1.0f);
    frames(10);
    take();
    // The parent is already entered but still fading in, so the child gets its enter call at once
    // and its enterDone only when the fade ends, 50 frames later.
    b->addChild(RecordedNode::create("child"));
    EXPECT_EQ(take(), (Lines{"child:enter"}));
    frames(50);
    EXPECT_EQ(take(), (Lines{"a:exit", "a:cleanup", "child:enterDone", "b:enterDone", "a:gone"}));
}

TEST_F(SceneStackTest, PushHoldsTheSceneBelowAndPopEntersItAgain) {
    auto* game = Recorded::create("game");
    eng().runWithScene(game);
    take();
    eng().pushScene(Recorded::create("pause"));
    eng().applySceneChanges();
    // There is no cleanup line for the scene below: it is stopped but kept whole, so that a pop
    // can enter it again.
    EXPECT_EQ(take(), (Lines{"game:exitStart", "game:exit", "pause:enter", "pause:enterDone"}));
    EXPECT_FALSE(game->isRunning());
    EXPECT_EQ(stack().size(), 2u);

    eng().popScene();
    eng().applySceneChanges();
    frames(1);
    EXPECT_EQ(take(), (Lines{"pause:exitStart", "pause:exit", "pause:cleanup", "game:enter",
                             "game:enterDone", "pause:gone"}));
    EXPECT_TRUE(game->isRunning());
}

TEST_F(SceneStackTest, PopThenReplaceDiscardsTheHeldSceneWithoutRunningIt) {
    eng().runWithScene(Recorded::create("game"));
    eng().pushScene(Recorded::create("pause"));
    eng().applySceneChanges();
    frames(1);
    take();
    eng().popScene();
    // Both requests are waiting when changes are applied, so they are handled as one step. The
    // held scene gets cleanup without an enter, and the fade runs from the popped scene to the new
    // one.
    eng().replaceScene(Recorded::create("select"), 1.0f);
    eng().applySceneChanges();
    EXPECT_EQ(take(), (Lines{"pause:exitStart", "select:enter", "game:cleanup", "game:gone"}));
    frames(60);
    EXPECT_EQ(take(), (Lines{"pause:exit", "pause:cleanup", "select:enterDone", "pause:gone"}));
    ASSERT_EQ(stack().size(), 1u);
}

TEST_F(SceneStackTest, ASceneTakenOffBeforeItEverRanIsDiscardedWithTheTopUnchanged) {
    auto* game = Recorded::create("game");
    eng().runWithScene(game);
    take();
    eng().pushScene(Recorded::create("pause"));
    eng().popScene();
    eng().applySceneChanges();
    // Neither an enter nor an exit is logged for the pushed scene, and nothing at all for the
    // running one. Its release shows up only after the next frame.
    EXPECT_EQ(take(), (Lines{"pause:cleanup"}));
    frames(1);
    EXPECT_EQ(take(), (Lines{"pause:gone"}));
    EXPECT_TRUE(game->isRunning());
}

TEST_F(SceneStackTest, ChangesAskedForInsideACallbackWaitForItToReturn) {
    eng().runWithScene(Recorded::create("a"));
    take();
    auto* keys = engine::KeyListener::create();
    keys->onReleased = [&](engine::KeyCode) {
        // A duration of 0 means no fade, so the whole exchange fits in one journal check.
        eng().replaceScene(Recorded::create("b"), 0);
        journal().push_back("handler done");
    };
    eng().input().add(keys, eng().getRunningScene());
    backend->key(engine::KeyCode::Back);
    // No frame runs between the key and this check: the change is carried out before key()
    // returns, but after the handler's own last line.
    EXPECT_EQ(take(), (Lines{"handler done", "a:exitStart", "a:exit", "a:cleanup", "b:enter",
                             "b:enterDone"}));
}

TEST_F(SceneStackTest, InputIsNotDeliveredDuringAFade) {
    eng().runWithScene(Recorded::create("a"));
    auto* b = Recorded::create("b");
    int keysHeard = 0;
    auto* keys = engine::KeyListener::create();
    keys->onReleased = [&](engine::KeyCode) { ++keysHeard; };
    // The listener belongs to the incoming scene, which has already entered during the fade, so
    // the silence comes from the transition and not from a scene that is not running.
    eng().input().add(keys, b);
    eng().replaceScene(b, 1.0f);
    eng().applySceneChanges();
    backend->key(engine::KeyCode::Back);
    EXPECT_EQ(keysHeard, 0);
    frames(60);
    backend->key(engine::KeyCode::Back);
    EXPECT_EQ(keysHeard, 1);
}

TEST_F(SceneStackTest, PopWithASingleSceneIsRefused) {
    eng().runWithScene(Recorded::create("a"));
    eng().popScene();
    eng().applySceneChanges();
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_TRUE(stack()[0]->isRunning());
}

TEST_F(SceneStackTest, StoppedFrameLoopRunsNothing) {
    eng().runWithScene(Recorded::create("a"));
    long before = eng().frameCount();
    eng().stopAnimation();
    frames(10);
    EXPECT_EQ(eng().frameCount(), before);
    eng().startAnimation();
    frames(10);
    EXPECT_EQ(eng().frameCount(), before + 10);
}

TEST_F(SceneStackTest, ANewBackendStartsOnAFreshEngine) {
    // Held outside every scene, so no scene's clean-up reaches what it scheduled.
    class Ticking : public engine::Node {
    public:
        void tick(float) { ++ticks; }
        int ticks = 0;
    };
    engine::RefPtr<Ticking> held(engine::createObject<Ticking>());
    // Due after 0.1 seconds, or 6 frames at the default rate, so the 30 frames at the end would
    // reveal a timer that survived.
    held->scheduleOnce(&Ticking::tick, 0.1f);
    held->scheduleUpdate();
    eng().setFrameInterval(0.5);
    eng().runWithScene(Recorded::create("a"));
    eng().replaceScene(Recorded::create("b"), 1.0f);
    frames(10);
    ASSERT_TRUE(eng().isInTransition());

    // The old backend must be gone before the next is built. Assigning directly would construct
    // the new one first and destroy the old one afterwards.
    backend.reset();
    backend = std::make_unique<engine::HeadlessBackend>(screenSize());
    EXPECT_EQ(eng().timers().size(), 0u);
    EXPECT_DOUBLE_EQ(eng().getFrameInterval(), 1.0 / 60.0);
    EXPECT_FALSE(eng().isInTransition());
    EXPECT_EQ(eng().getRunningScene(), nullptr);
    EXPECT_EQ(eng().frameCount(), 0);
    // Putting the node into a running scene rules out that it stays silent merely because it is
    // not running.
    runScene()->addChild(held.get());
    frames(30);
    EXPECT_EQ(held->ticks, 0);
}

} // namespace
