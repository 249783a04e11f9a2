#pragma once

// Actors on the headless engine, stepped by seconds, with a chicken of their own.

#include "actors/Chicken.h"
#include "platform/Sprite.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <string>

// The picture a node shows now ("" for none or for a node that is not a sprite).
inline std::string picture(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite != nullptr ? sprite->pictureName() : std::string();
}

// A chicken of its own, apart from the shared one, in the state a new one has.
inline engine::RefPtr<coopdash::Chicken> freshChicken() {
    auto* made = new coopdash::Chicken();
    EXPECT_TRUE(made->init());
    engine::RefPtr<coopdash::Chicken> held(made);
    made->release();
    return held;
}

// Actors on the headless engine, stepped by seconds.
class ActorTest : public EngineTest {
protected:
    void advance(float seconds) { frames(std::lround(seconds * 60.0f)); }
};
