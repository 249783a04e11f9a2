#pragma once

// A fresh headless engine for each test.

#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ReleasePool.h"
#include "platform/Scene.h"
#include "platform/backends/HeadlessBackend.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A fresh engine on the headless backend for each test: a 272 × 480 screen, the project's
// assets, logged lines captured in `logged` instead of printed.
class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        logged().clear();
        engine::Log::setSink(
            [](engine::Log::Priority priority, const std::string&, const std::string& text) {
                logged().push_back({priority, text});
            });
#ifdef COOPDASH_SOURCE_ASSETS
        engine::Assets::setRoot(COOPDASH_SOURCE_ASSETS);
#endif
        backend = std::make_unique<engine::HeadlessBackend>(screenSize());
    }

    void TearDown() override {
        backend.reset();
        engine::ReleasePool::instance().drain();
        engine::Log::setSink(nullptr);
    }

    virtual engine::Size screenSize() const {
        return {272, 480};
    }

    engine::Engine& eng() {
        return engine::Engine::instance();
    }
    void frames(long count) {
        backend->runFrames(count);
    }
    // Makes a plain scene the running one and returns it.
    engine::Scene* runScene(engine::Scene* scene = nullptr) {
        if (scene == nullptr) {
            scene = engine::Scene::create();
        }
        eng().runWithScene(scene);
        return scene;
    }

    // Makes a scene with a physics world of this gravity (points/s²) the running one.
    engine::Scene* runPhysicsScene(engine::Vec2 gravity) {
        engine::Scene* scene = engine::Scene::createWithPhysics();
        scene->getPhysicsWorld()->setGravity(gravity);
        return runScene(scene);
    }

    struct Line {
        engine::Log::Priority priority;
        std::string text;
    };
    static std::vector<Line>& logged() {
        static std::vector<Line> lines;
        return lines;
    }
    static long warningsContaining(const std::string& part) {
        long count = 0;
        for (const Line& line : logged()) {
            if (line.priority == engine::Log::Priority::Warning &&
                line.text.find(part) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
};
