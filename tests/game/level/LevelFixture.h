#pragma once

// A level layer in a physics scene, with a recording delegate and seeded draws.

#include "actors/Chicken.h"
#include "level/LevelLayer.h"
#include "level/LevelLayerFactory.h"
#include "level/StatusDelegate.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsContact.h"
#include "support/GameFixture.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Every report the level sends, as "onGamePlaying 4", "showLifes 0", "onGameWin".
class RecordingDelegate final : public coopdash::StatusDelegate {
public:
    void onGameStart() override { calls.push_back("onGameStart"); }
    void onGamePlaying(int birdsLeft) override {
        calls.push_back("onGamePlaying " + std::to_string(birdsLeft));
    }
    void showLifes(int lives) override { calls.push_back("showLifes " + std::to_string(lives)); }
    void onGameEnd(int birdsLeft) override {
        calls.push_back("onGameEnd " + std::to_string(birdsLeft));
    }
    void onGameWin() override { calls.push_back("onGameWin"); }

    std::vector<std::string> calls;
};

// A level layer in a running physics scene with gravity (0, -500), reporting to a recording
// delegate. Contacts are handed to the layer directly, with the positions the test sets.
class LevelTest : public GameTest {
protected:
    using Layer = coopdash::LevelLayer;

    void SetUp() override {
        GameTest::SetUp();
        scene = runPhysicsScene({0, -500});
    }

    // A new layer of that level in the scene, in place of the one before; reports and sounds
    // so far are dropped.
    Layer* start(int number) {
        if (layer != nullptr) {
            chicken()->removeFromParent();
            layer->removeFromParent();
        }
        layer = coopdash::createLevelLayer(number);
        if (layer == nullptr) {
            ADD_FAILURE() << "no level " << number;
            return nullptr;
        }
        layer->setDelegator(&delegate);
        scene->addChild(layer);
        audio().takeRecord();
        delegate.calls.clear();
        return layer;
    }

    static coopdash::Chicken* chicken() { return coopdash::Chicken::getInstance(); }
    coopdash::EnemyBird* bird(std::size_t index = 0) { return layer->getBirds().at(index); }
    engine::Node* child(int tag) { return layer->getChildByTag(tag); }
    std::vector<std::string> sounds() { return audio().takeRecord(); }

    static engine::PhysicsShape* shapeOf(engine::Node* node) {
        return node->getPhysicsBody()->getShape(0);
    }
    bool begin(engine::Node* a, engine::Node* b) {
        engine::PhysicsContact contact(shapeOf(a), shapeOf(b));
        return layer->onContactBegin(contact);
    }
    void separate(engine::Node* a, engine::Node* b) {
        engine::PhysicsContact contact(shapeOf(a), shapeOf(b));
        layer->onContactSeparate(contact);
    }
    // The chicken parts from the node with its centre `above` points higher.
    void partAt(engine::Node* other, float above) {
        chicken()->setPosition(other->getPositionX(), other->getPositionY() + above);
        separate(chicken(), other);
    }
    void defeatBird(std::size_t index = 0) { partAt(bird(index), 20); }
    // Lays an egg by beating a bird with the egg draw coming up.
    coopdash::Egg* layEgg(std::size_t index = 0) {
        seedFirstDraw(5, 3);
        defeatBird(index);
        return layer->getEggs().size() > 0 ? layer->getEggs().at(layer->getEggs().size() - 1)
                                           : nullptr;
    }
    // Ends the starting invulnerability and lets the first bird come down on the chicken.
    void loseLife() {
        layer->chickenNotInvicible(0);
        partAt(bird(), -20);
    }

    // Seeds lrand48 so that its next draws satisfy want, and returns them (count of them).
    static std::vector<long> seedWhere(const std::function<bool(const std::vector<long>&)>& want,
                                       int count = 3) {
        for (long seed = 1; seed < 1000000; ++seed) {
            srand48(seed);
            std::vector<long> draws(static_cast<std::size_t>(count));
            for (long& draw : draws) {
                draw = lrand48();
            }
            if (want(draws)) {
                srand48(seed);
                return draws;
            }
        }
        ADD_FAILURE() << "no seed gives the draws wanted";
        return std::vector<long>(static_cast<std::size_t>(count));
    }
    // Seeds lrand48 so that its first draw modulo n is value.
    static std::vector<long> seedFirstDraw(long n, long value) {
        return seedWhere([=](const std::vector<long>& d) { return d[0] % n == value; });
    }

    engine::Scene* scene = nullptr;
    Layer* layer = nullptr;
    RecordingDelegate delegate;
};
