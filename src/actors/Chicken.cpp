// The player's chicken: its look, animations and the one shared instance.

#include "actors/Chicken.h"

#include "actors/ActorLookTable.h"

namespace coopdash {

namespace {

constexpr const char* kStayFrames[] = {"image/Chickenstay.png"};
constexpr const char* kFlyFrames[] = {"image/Chickenfly_1.png", "image/Chickenfly_2.png"};
constexpr const char* kRunFrames[] = {"image/Chickenrun_1.png", "image/Chickenrun_2.png",
                                      "image/Chickenrun_3.png", "image/Chickenrun_4.png"};

constexpr StateAnimation kAnimations[] = {
    {STAY, {0.2f, kStayFrames}},
    {FLY, {0.2f, kFlyFrames}},
    {RUN, {0.2f, kRunFrames}},
};

} // namespace

Chicken* Chicken::sharedChicken_ = nullptr;

std::span<const StateAnimation> Chicken::animations() {
    return kAnimations;
}

Chicken* Chicken::getInstance() {
    if (sharedChicken_ != nullptr) {
        return sharedChicken_;
    }
    // Plain construction: the reference it starts with is never given up, so the chicken
    // outlives every level layer that holds it.
    sharedChicken_ = new Chicken();
    if (!sharedChicken_->init()) {
        delete sharedChicken_;
        sharedChicken_ = nullptr;
    }
    return sharedChicken_;
}

Chicken::Chicken() : AnimatedActor(kAnimations) {}

bool Chicken::init() {
    if (!Sprite::init()) {
        return false;
    }
    // No animation yet: it shows the still picture until its first state request.
    applyLook(*this, kChickenLook);
    return true;
}

void Chicken::chickenRun() {
    switchTo(RUN, Playback::Loop);
}

void Chicken::chickenStay() {
    switchTo(STAY, Playback::Loop);
}

void Chicken::chickenFly() {
    switchTo(FLY, Playback::Once);
}

void Chicken::chickenFly(bool) {
    playAnimation(FLY, Playback::Once);
    setActionState(FLY);
}

} // namespace coopdash
