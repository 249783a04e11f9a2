#pragma once

// The whole game on the headless backend, for the game's tests.

#include "app/GameApplication.h"
#include "platform/Application.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "support/EngineFixture.h"

#include <ctime>
#include <string>

// The game on the headless backend: launch() starts it as the device does. The calendar clock is
// fixed, as a recorded session's script fixes it: a level seeds lrand48 from it, so its birds fly
// alike in every run (seeded from the real clock, about one second in two hundred sent a new bird
// into the chicken that the scratch level's test had placed, and the test failed).
class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Clock::setFixed(kFixedClock);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Clock::setFixed(std::nullopt);
    }
    static constexpr std::time_t kFixedClock = 1700000000;

    void launch() {
        coopdash::nativeStart(nullptr, nullptr);
        engine::Application::shared()->launch();
    }
    engine::SettingsStore& settings() { return eng().settings(); }
    engine::AudioPlayer& audio() { return eng().audio(); }
    std::string runningSceneClass() {
        engine::Scene* scene = eng().getRunningScene();
        return scene != nullptr ? scene->className() : "";
    }
    // The index-th node of that class in pre-order over the running scene, or null.
    engine::Node* find(const std::string& className, int index = 0) {
        engine::Node* found = nullptr;
        int seen = 0;
        visit(eng().getRunningScene(), [&](engine::Node* node) {
            // The counter moves only on a class match, so index 1 skips the first match and takes
            // the second. The walk still visits the remaining nodes, but the first test keeps them
            // from replacing the result.
            if (found == nullptr && className == node->className() && seen++ == index) {
                found = node;
            }
        });
        return found;
    }
    template <class T> T* findAs(const std::string& className, int index = 0) {
        return dynamic_cast<T*>(find(className, index));
    }

private:
    // A null root ends the walk at once, so find returns null when no scene is running.
    template <class F> static void visit(engine::Node* node, F&& fn) {
        if (node == nullptr) {
            return;
        }
        fn(node);
        for (engine::Node* child : node->getChildren()) {
            visit(child, fn);
        }
    }
};
