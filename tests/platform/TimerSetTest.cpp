// Timers: delays, repeats, uneven steps, rescheduling, held scenes and removal.

#include "platform/TimerSet.h"

#include "platform/Node.h"
#include "platform/Scene.h"
#include "support/EngineFixture.h"

#include <vector>

namespace {

// Records the frame of every call of its timer callbacks.
class Clocked : public engine::Node {
public:
    static Clocked* create() { return engine::createObject<Clocked>(); }
    void tick(float) { ticks.push_back(engine::Engine::instance().frameCount()); }
    void other(float) { others.push_back(engine::Engine::instance().frameCount()); }
    void update(float) override { ++updates; }
    std::vector<long> ticks;
    std::vector<long> others;
    int updates = 0;
};

class TimerSetTest : public EngineTest {
protected:
    // Uses the running scene when there is one, so that several nodes of one test share it;
    // runScene() is called just for the first.
    Clocked* addClocked() {
        auto* node = Clocked::create();
        engine::Scene* scene = eng().getRunningScene();
        (scene != nullptr ? scene : runScene())->addChild(node);
        return node;
    }
};

TEST_F(TimerSetTest, OnceFiresAfterItsDelayAndNeverAgain) {
    Clocked* node = addClocked();
    node->scheduleOnce(&Clocked::tick, 3.0f);
    // One frame short of 3 s: 179 must give no call and the 180th exactly one.
    frames(179);
    EXPECT_TRUE(node->ticks.empty());
    frames(1);
    EXPECT_EQ(node->ticks, std::vector<long>({180}));
    frames(600);
    EXPECT_EQ(node->ticks.size(), 1u);
    EXPECT_FALSE(node->isScheduled(&Clocked::tick));
}

TEST_F(TimerSetTest, RepeatCountGivesThatManyCallsPlusOne) {
    struct Case {
        unsigned repeat;
        std::vector<long> frames;
    };
    // The count is of the calls after the first: repeat 2 gives 1 + 2 calls, at 180, 360 and 540.
    for (const Case& c :
         {Case{0, {180}}, Case{2, {180, 360, 540}}, Case{3, {180, 360, 540, 720}}}) {
        Clocked* node = addClocked();
        // The cases share one engine whose frame count runs on, so each case measures from its own
        // start.
        long start = eng().frameCount();
        node->schedule(&Clocked::tick, 3.0f, c.repeat, 3.0f);
        frames(1000);
        std::vector<long> relative;
        for (long f : node->ticks) {
            relative.push_back(f - start);
        }
        EXPECT_EQ(relative, c.frames) << "repeat " << c.repeat;
    }
}

TEST_F(TimerSetTest, UnevenStepsCarryTheirLeftoverTimeToTheNextCall) {
    // A call every second from the first second on: a step that passes a call's due time keeps
    // the time past it for the next one, so the calls keep to whole seconds of the time run.
    struct Case {
        std::vector<float> steps;
        std::vector<std::size_t> callsAfterEach;
    };
    for (const Case& c : {Case{{0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f}, {0, 1, 2, 2, 3, 4}},
                          Case{{0.25f, 1.0f, 0.5f, 0.3f, 0.95f}, {0, 1, 1, 2, 3}},
                          Case{{1.5f, 0.25f, 0.25f, 0.5f}, {1, 1, 2, 2}}}) {
        Clocked* node = addClocked();
        engine::TimerSet timers;
        timers.schedule(node, static_cast<engine::Node::TimerFunction>(&Clocked::tick), 1.0f,
                        engine::Node::kRepeatForever, 1.0f);
        std::vector<std::size_t> calls;
        for (float step : c.steps) {
            timers.tick(step);
            calls.push_back(node->ticks.size());
        }
        EXPECT_EQ(calls, c.callsAfterEach) << "steps from " << c.steps[0];
        timers.clear();
    }
}

TEST_F(TimerSetTest, ReschedulingAPendingTimerOnlyChangesItsInterval) {
    Clocked* node = addClocked();
    node->schedule(&Clocked::tick, 3.0f, 3, 3.0f);
    frames(60);
    // A second start while pending: no second timer, the delay and remaining calls stay.
    node->schedule(&Clocked::tick, 1.0f, 9, 10.0f);
    frames(2000);
    // The first call keeps the old delay of 180 frames, and the three remaining ones follow at the
    // new interval of 60. The second start's repeat of 9 and delay of 10 s have no effect.
    EXPECT_EQ(node->ticks, std::vector<long>({180, 240, 300, 360}));

    // Once the timer has ended, scheduling starts a new one.
    node->scheduleOnce(&Clocked::tick, 1.0f);
    frames(60);
    EXPECT_EQ(node->ticks.size(), 5u);
}

TEST_F(TimerSetTest, WhatACallSchedulesCountsFromTheNextFrame) {
    // Started from the first call of a timer that repeats for ever, in a frame where no timer
    // ends and nothing else starts: a timer, or else a per-frame step.
    class Starter : public Clocked {
    public:
        void start(float) {
            if (!started_) {
                started_ = true;
                step ? scheduleUpdate() : scheduleOnce(&Clocked::other, 0.5f);
            }
        }
        bool step = false;

    private:
        bool started_ = false;
    };
    for (bool step : {false, true}) {
        engine::Scene* scene = runScene();
        auto* node = engine::createObject<Starter>();
        node->step = step;
        scene->addChild(node);
        long start = eng().frameCount();
        node->schedule(&Starter::start, 1.0f);
        frames(120);
        // Started on frame 60: the timer's half second runs from frame 61, the step from 61 on.
        EXPECT_EQ(node->others, step ? std::vector<long>{} : std::vector<long>{start + 90});
        EXPECT_EQ(node->updates, step ? 60 : 0);
    }
}

TEST_F(TimerSetTest, TimersOfDifferentFunctionsOrNodesAreSeparate) {
    // Two timers share a node and two share a function, so telling timers apart by just one of
    // these would merge a pair.
    Clocked* a = addClocked();
    Clocked* b = addClocked();
    a->scheduleOnce(&Clocked::tick, 1.0f);
    a->scheduleOnce(&Clocked::other, 2.0f);
    b->scheduleOnce(&Clocked::tick, 0.5f);
    frames(120);
    EXPECT_EQ(a->ticks, std::vector<long>({60}));
    EXPECT_EQ(a->others, std::vector<long>({120}));
    EXPECT_EQ(b->ticks, std::vector<long>({30}));
}

TEST_F(TimerSetTest, TimersHoldWhileTheSceneIsUnderAPushedOne) {
    Clocked* node = addClocked();
    node->scheduleOnce(&Clocked::tick, 1.0f);
    node->scheduleUpdate();
    frames(30);
    eng().pushScene(engine::Scene::create());
    frames(300);
    EXPECT_TRUE(node->ticks.empty());
    EXPECT_EQ(node->updates, 30);
    eng().popScene();
    // 30 frames passed before the push and the 300 under the pushed scene do not count, so the 1 s
    // delay ends on the 30th frame from here.
    frames(29);
    EXPECT_TRUE(node->ticks.empty());
    frames(1);
    EXPECT_EQ(node->ticks.size(), 1u);
    EXPECT_EQ(node->updates, 60);
}

TEST_F(TimerSetTest, RemovalWithCleanupEndsTimersAndWithoutOnlyHoldsThem) {
    engine::Scene* scene = runScene();
    auto* kept = Clocked::create();
    auto* cleaned = Clocked::create();
    // This reference keeps the node usable between its removal and its return to the scene; the
    // release() at the end matches it.
    kept->retain();
    scene->addChild(kept);
    scene->addChild(cleaned);
    kept->scheduleOnce(&Clocked::tick, 1.0f);
    cleaned->scheduleOnce(&Clocked::tick, 1.0f);
    kept->removeFromParent(false);
    cleaned->removeFromParent(true);
    // Asks the timer set by address rather than through the node, as the test holds no reference
    // to cleaned after its removal.
    EXPECT_FALSE(engine::Engine::instance().timers().isScheduled(
        cleaned, static_cast<engine::Node::TimerFunction>(&Clocked::tick)));
    frames(120);
    EXPECT_TRUE(kept->ticks.empty());
    scene->addChild(kept);
    // No frame ran before the removal, so the whole delay of 60 frames is still to come.
    frames(60);
    EXPECT_EQ(kept->ticks.size(), 1u);
    kept->release();
}

TEST_F(TimerSetTest, ACallbackMayRemoveItsOwnNode) {
    class SelfRemoving : public engine::Node {
    public:
        void go(float) { removeFromParent(true); }
    };
    engine::Scene* scene = runScene();
    auto* node = engine::createObject<SelfRemoving>();
    scene->addChild(node);
    node->scheduleOnce(&SelfRemoving::go, 0.1f);
    frames(20);
    EXPECT_TRUE(scene->getChildren().empty());
    // The timer must be gone from the set too, although its node was removed while the timer's own
    // callback was running.
    EXPECT_EQ(eng().timers().size(), 0u);
}

} // namespace
