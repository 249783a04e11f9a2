// The engine's actions: animations, sequences, fades, moves, and stopping them.

#include "platform/Sprite.h"
#include "platform/actions/Animate.h"
#include "platform/actions/BasicActions.h"
#include "platform/actions/FrameAnimation.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <memory>

namespace {

using engine::Sprite;

class ActionsTest : public EngineTest {
protected:
    // The sprite belongs to the scene it is added to; tests use the plain pointer only as long as
    // it stays there.
    Sprite* addSprite() {
        auto* sprite = Sprite::create();
        runScene()->addChild(sprite);
        return sprite;
    }
    // The delay is in seconds and the same for each picture, so a whole pass lasts the number of
    // frames times the delay.
    static engine::FrameAnimation* animation(std::initializer_list<const char*> frames,
                                             float delay) {
        auto* a = engine::FrameAnimation::create();
        for (const char* frame : frames) {
            a->addFrame(frame);
        }
        a->setDelayPerFrame(delay);
        return a;
    }
};

TEST_F(ActionsTest, AnimationOnceShowsEachFrameInTurnAndEndsOnTheLast) {
    Sprite* sprite = addSprite();
    sprite->runAction(
        engine::Animate::create(animation({"image/3.png", "image/2.png", "image/1.png"}, 0.2f)));
    EXPECT_EQ(sprite->pictureName(), "image/3.png"); // the first frame shows at once
    // 0.2 s are 12 frames: the first picture still shows after 11 and gives way on the twelfth.
    frames(11);
    EXPECT_EQ(sprite->pictureName(), "image/3.png");
    frames(1);
    EXPECT_EQ(sprite->pictureName(), "image/2.png");
    frames(12);
    EXPECT_EQ(sprite->pictureName(), "image/1.png");
    // The last picture is held for its full delay too, so the action ends after 36 frames, not
    // when that picture appears.
    frames(12);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    // Nothing puts the earlier picture back once the animation is over.
    frames(60);
    EXPECT_EQ(sprite->pictureName(), "image/1.png");
}

TEST_F(ActionsTest, AnimationForEverLoops) {
    Sprite* sprite = addSprite();
    sprite->runAction(engine::RepeatForever::create(
        engine::Animate::create(animation({"image/birdFly1.png", "image/birdFly2.png"}, 0.5f))));
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        // Read before time moves on, so the first entry is the picture shown at once; each 30
        // frames are exactly one delay of 0.5 s.
        seen.push_back(sprite->pictureName());
        frames(30);
    }
    EXPECT_EQ(seen, std::vector<std::string>({"image/birdFly1.png", "image/birdFly2.png",
                                              "image/birdFly1.png", "image/birdFly2.png",
                                              "image/birdFly1.png", "image/birdFly2.png",
                                              "image/birdFly1.png", "image/birdFly2.png"}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
}

// The pictures are decoded as the animation is made, so that playing it loads nothing in the
// middle of play: a missing one is reported then, once, and not again when it is due to show.
TEST_F(ActionsTest, AnAnimationLoadsItsPicturesAsItIsMade) {
    engine::FrameAnimation* walk =
        animation({"image/birdFly1.png", "image/no-such-frame.png"}, 0.1f);
    // Reported before any sprite plays the animation.
    EXPECT_EQ(warningsContaining("no-such-frame.png"), 1);
    addSprite()->runAction(engine::RepeatForever::create(engine::Animate::create(walk)));
    // At 6 frames a picture, the missing one comes due more than once in this time, so a second
    // load would show up as another warning.
    frames(30);
    EXPECT_EQ(warningsContaining("no-such-frame.png"), 1);
}

TEST_F(ActionsTest, SequenceCallsItsSecondStepWhenTheFirstEnds) {
    Sprite* sprite = addSprite();
    // The fade begins at the node's present opacity, so the sprite has to be made transparent
    // first.
    sprite->setOpacity(0);
    long calledAt = -1;
    sprite->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.5f),
        engine::CallFunction::create([&] { calledAt = eng().frameCount(); })));
    frames(15);
    EXPECT_NEAR(sprite->getOpacity(), 128, 2);
    frames(15);
    EXPECT_EQ(sprite->getOpacity(), 255);
    // The call comes in the very frame that ends the fade, 0.5 s or 30 frames in, with no frame
    // lost between the steps.
    EXPECT_EQ(calledAt, 30);
}

TEST_F(ActionsTest, FadeInOfAnOpaqueNodeOnlyTakesItsTime) {
    Sprite* sprite = addSprite();
    long calledAt = -1;
    sprite->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.5f),
        engine::CallFunction::create([&] { calledAt = eng().frameCount(); })));
    // One frame is enough: a fade that began again from 0 would be almost transparent here.
    frames(1);
    EXPECT_EQ(sprite->getOpacity(), 255);
    frames(40);
    // Though nothing is left to fade, the step keeps its 30 frames, so whatever is queued behind
    // it is not brought forward.
    EXPECT_EQ(calledAt, 30);
}

// A caption's rise: it moves for 0.5 s while it waits 0.25 s and then fades out over 0.5 s.
TEST_F(ActionsTest, TogetherRunsBothAtOnceAndEndsWithTheLaterOne) {
    Sprite* sprite = addSprite();
    long calledAt = -1;
    auto* rise = engine::Together::create(
        engine::MoveTo::create(0.5f, {60, 0}),
        engine::Sequence::create(engine::Wait::create(0.25f), engine::FadeTo::create(0.5f, 0)));
    // The longer branch counts: 0.25 + 0.5 = 0.75 s against 0.5 s for the move.
    EXPECT_FLOAT_EQ(rise->duration(), 0.75f);
    sprite->runAction(engine::Sequence::create(
        rise, engine::CallFunction::create([&] { calledAt = eng().frameCount(); })));
    frames(15);
    EXPECT_NEAR(sprite->getPositionX(), 30, 0.01);
    EXPECT_EQ(sprite->getOpacity(), 255);
    frames(15);
    EXPECT_EQ(sprite->getPositionX(), 60);
    // Frame 30 is 15 frames into the fade, so about half of 255 is left.
    EXPECT_NEAR(sprite->getOpacity(), 128, 2);
    // The move is over by now, but the outer sequence has to wait for the slower branch.
    EXPECT_EQ(calledAt, -1);
    frames(15);
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_EQ(calledAt, 45);
}

TEST_F(ActionsTest, MoveToWithExponentialEaseOutIsFastFirstAndEndsExactly) {
    Sprite* sprite = addSprite();
    sprite->setPosition(86, 240);
    sprite->runAction(engine::EaseExponentialOut::create(engine::MoveTo::create(0.8f, {136, 250})));
    frames(12); // a quarter of the time: 1 - 2^-2.5 of the way
    // The share of the way is 1 - 2^(-10t); at t = 0.25 that is about 0.823, so x is near 127.2.
    EXPECT_NEAR(sprite->getPositionX(), 86 + 50 * (1 - std::pow(2.0, -2.5)), 0.01);
    frames(36);
    // The formula alone stops at 1 - 2^-10, about 0.05 short of 136, so the end point has to be
    // set exactly.
    EXPECT_EQ(sprite->getPosition(), (engine::Vec2{136, 250}));
}

TEST_F(ActionsTest, StopAllAndCleanupEndActionsAndRemovalWithoutCleanupHoldsThem) {
    engine::Scene* scene = runScene();
    auto* sprite = Sprite::create();
    // Taking the sprite out of the scene drops the scene's hold on it; without this one it could
    // be destroyed while the test still uses it.
    sprite->retain();
    scene->addChild(sprite);
    sprite->runAction(engine::MoveTo::create(1.0f, {100, 0}));
    frames(30);
    // Without cleanup the action is kept but gets no time: the 60 frames that follow leave x at
    // 50, and the move needs its other 30 frames once the sprite is back.
    sprite->removeFromParent(false);
    frames(60);
    EXPECT_NEAR(sprite->getPositionX(), 50, 0.5);
    scene->addChild(sprite);
    frames(30);
    EXPECT_EQ(sprite->getPositionX(), 100);

    sprite->runAction(engine::MoveTo::create(1.0f, {0, 0}));
    // Stopping leaves the node where it is; it neither jumps to the end of the move nor keeps
    // going.
    sprite->stopAllActions();
    frames(30);
    EXPECT_EQ(sprite->getPositionX(), 100);
    sprite->runAction(engine::MoveTo::create(1.0f, {0, 0}));
    sprite->removeFromParent(true);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    // Balances the retain above and must stay the last use of the sprite.
    sprite->release();
}

TEST_F(ActionsTest, AnActionThatEndsIsLetGoAtOnce) {
    // Ended by itself, stopped from an action that goes on running, stopped between frames, or
    // every action dropped (the engine's shut-down): the runner holds it no longer once that
    // frame is over.
    enum class End { Itself, FromAnAction, Between, AllDropped };
    for (End end : {End::Itself, End::FromAnAction, End::Between, End::AllDropped}) {
        Sprite* sprite = addSprite();
        // The callback holds a copy of the token, so the weak pointer expires exactly when the
        // action is destroyed.
        auto token = std::make_shared<int>(0);
        std::weak_ptr<int> held = token;
        engine::Action* last = engine::CallFunction::create([token] {});
        // Except for the first case, the call waits behind a 10 s move, so it cannot run out by
        // itself in the single frame that passes.
        sprite->runAction(end == End::Itself ? last
                                             : engine::Sequence::create(
                                                   engine::MoveTo::create(10.0f, {5, 5}), last));
        // Drops the test's own copy; otherwise the token would outlive the action and the check
        // below would fail.
        token.reset();
        if (end == End::FromAnAction) {
            // Run on the parent, so the sprite's actions are stopped in the middle of the runner's
            // own pass over the running actions.
            sprite->getParent()->runAction(engine::RepeatForever::create(
                engine::CallFunction::create([sprite] { sprite->stopAllActions(); })));
        } else if (end == End::Between) {
            sprite->stopAllActions();
        } else if (end == End::AllDropped) {
            eng().actions().clear();
        }
        frames(1);
        EXPECT_TRUE(held.expired()) << static_cast<int>(end);
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u) << static_cast<int>(end);
    }
}

TEST_F(ActionsTest, ACallThatRemovesTheTargetIsSafe) {
    engine::Scene* scene = runScene();
    auto* sprite = Sprite::create();
    scene->addChild(sprite, 0, 20);
    // The scene alone holds the sprite, so the last step may destroy the very node whose action is
    // being run.
    sprite->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.1f, {5, 5}),
        engine::CallFunction::create([scene] { scene->removeChildByTag(20, true); })));
    // The move takes 6 frames, so the removal falls within these ten; the ten after the check show
    // that later frames no longer touch the removed sprite.
    frames(10);
    EXPECT_EQ(scene->getChildByTag(20), nullptr);
    frames(10);
}

} // namespace
