/*
 * Starts the whole game on top of the engine fixture and lets a test look up nodes in the running
 * scene by class name. The lookups walk the live tree on every call, so a result describes the
 * scene only as it stands at that moment.
 */
#pragma once

#include "app/GameApplication.h"
#include "platform/Application.h"
#include "platform/AudioPlayer.h"
#include "platform/SettingsStore.h"
#include "support/EngineFixture.h"

#include <string>

// The game on the headless backend: launch() starts it as the device does.
class GameTest : public EngineTest {
protected:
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
