// Gathering the state report from the engine, and writing it as one line of JSON.

#include "platform/StateReport.h"

#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Reads the engine's counters, scene stack, settings and running scene into one JSON object, which
// callers get as it is or dumped to text. take() and look() share this routine and differ in the
// flag alone: set, it fetches sounds and vibrations through takeRecord(), otherwise through
// record(). The running scene may be null, and gravity and tree are then written as JSON null, so
// the report keeps the same keys.
nlohmann::json gather(bool takeRecords) {
    Engine& engine = Engine::instance();
    nlohmann::json state;
    state["frame"] = engine.frameCount();
    Vec2 origin = engine.getVisibleOrigin();
    Size size = engine.getVisibleSize();
    state["visibleOrigin"] = {origin.x, origin.y};
    state["visibleSize"] = {size.width, size.height};
    // Made an array up front, so that an empty stack is reported as [] and not as null.
    nlohmann::json scenes = nlohmann::json::array();
    for (Scene* scene : engine.sceneStack()) {
        scenes.push_back(scene->className());
    }
    state["scenes"] = scenes;
    state["transition"] = engine.isInTransition();
    state["ended"] = engine.hasEnded();
    state["running"] = engine.isAnimating();
    state["effectVolume"] = engine.audio().getEffectsVolume();
    state["sounds"] = takeRecords ? engine.audio().takeRecord() : engine.audio().record();
    state["vibrations"] =
        takeRecords ? engine.vibration().takeRecord() : engine.vibration().record();
    state["settings"] = engine.settings().values();
    Scene* top = engine.getRunningScene();
    if (top != nullptr && top->getPhysicsWorld() != nullptr) {
        Vec2 gravity = top->getPhysicsWorld()->getGravity();
        state["gravity"] = {gravity.x, gravity.y};
    } else {
        state["gravity"] = nullptr;
    }
    state["tree"] = top != nullptr ? top->describe() : nlohmann::json(nullptr);
    return state;
}

} // namespace

nlohmann::json StateReport::take() {
    return gather(true);
}

nlohmann::json StateReport::look() {
    return gather(false);
}

std::string StateReport::takeLine() {
    return line(take());
}

std::string StateReport::line(const nlohmann::json& report) {
    // Indent -1 keeps the dump on one line. The replace handler matters: the default one throws on
    // bytes that are not UTF-8.
    return report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace engine
