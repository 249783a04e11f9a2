// Reading the running game into a snapshot for the play rules.

#include "soak/PlayObserver.h"

#include "actors/ActorConventions.h"
#include "hud/StatusLayer.h"
#include "level/LevelLayer.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/widgets/BitmapLabel.h"
#include "soak/FileBytes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using coopdash::LevelLayer;
using coopdash::StatusLayer;

bool finite(engine::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Walks the tree depth first and goes on below a node whose position is bad, so its descendants
// are still checked. The path joins class names with slashes from the root down; siblings of one
// class therefore give the same path.
void findNonFinite(const engine::Node* node, const std::string& path,
                   std::vector<std::string>& found) {
    const std::string here = path.empty() ? node->className() : path + "/" + node->className();
    if (!finite(node->getPosition())) {
        found.push_back(here);
    }
    for (const engine::Node* child : node->getChildren()) {
        findNonFinite(child, here, found);
    }
}

// The cap alone is not the bound, because the starting flock may already exceed it: a flock of 5
// with a cap of 3 gives 5, while a flock of 3 with a cap of 8 gives 8.
std::size_t birdBound(const coopdash::LevelTable& table) {
    const std::size_t flock = table.flock.size();
    if (table.spawnCap == coopdash::LevelTable::kNoCap) {
        return flock; // each defeat brings back at most the one bird it took
    }
    return std::max(flock, static_cast<std::size_t>(table.spawnCap));
}

void readDisplay(const StatusLayer& display, LevelSample& level) {
    level.hasDisplay = true;
    level.displayScore = display.getScore();
    // Without a label under this tag displayText stays as it was, and PlayRules then compares that
    // with the number of birds left.
    if (auto* label = dynamic_cast<const engine::BitmapLabel*>(
            display.getChildByTag(coopdash::TAG_SCORE_LABEL))) {
        level.displayText = label->getString();
    }
    for (const engine::Node* child : display.getChildren()) {
        auto* icon = dynamic_cast<const engine::Sprite*>(child);
        // Only visible icons count, so a life taken off the display may be hidden or removed with
        // the same result.
        if (icon != nullptr && icon->pictureName() == "image/egg-life.png" && icon->isVisible()) {
            ++level.displayLivesShown;
        }
    }
}

LevelSample readLevel(const engine::Scene& scene, const LevelLayer& layer,
                      const StatusLayer* display, bool paused) {
    LevelSample level;
    // The layer's address is what PlayRules matches a level by from one snapshot to the next. It
    // is only compared there, never followed, so the layer may be gone by then.
    level.identity = &layer;
    level.scene = &scene;
    level.number = layer.table().number;
    level.gameState = layer.getGameState();
    level.lives = layer.getLives();
    level.birdsLeft = layer.getBirdsLeft();
    level.birdsToDefeat = layer.table().birdsToDefeat;
    level.birds = layer.getBirds().size();
    level.birdBound = birdBound(layer.table());
    level.eggs = layer.getEggs().size();
    level.paused = paused;
    level.area = layer.getContentSize();
    for (const engine::Node* child : layer.getChildren()) {
        level.chickenIsChild = level.chickenIsChild || child->getTag() == coopdash::TAG_CHICKEN;
        if (const engine::PhysicsBody* body = child->getPhysicsBody()) {
            const engine::PhysicsShape* shape = body->getShape(0);
            // Bodies are stored in the order of the layer's children, and PlayRules compares held
            // levels index by index, so this order must not be changed by sorting or grouping. A
            // body without a shape gets a default size.
            level.bodies.push_back({child->className(), child->getPosition(), body->getVelocity(),
                                    shape != nullptr ? shape->getSize() : engine::Size{},
                                    body->isDynamic(), child->getTag() == coopdash::TAG_CHICKEN});
        }
    }
    if (display != nullptr) {
        readDisplay(*display, level);
    }
    return level;
}

// Takes the first level layer and the first display among the scene's direct children. A scene
// without a level layer, such as a menu, adds nothing.
void readLevels(const engine::Scene& scene, bool paused, std::vector<LevelSample>& levels) {
    const LevelLayer* layer = nullptr;
    const StatusLayer* display = nullptr;
    for (const engine::Node* child : scene.getChildren()) {
        layer = layer != nullptr ? layer : dynamic_cast<const LevelLayer*>(child);
        display = display != nullptr ? display : dynamic_cast<const StatusLayer*>(child);
    }
    if (layer == nullptr) {
        return;
    }
    // A layer is recorded once. observePlay reads the running scenes first, so a layer met again
    // further down the stack keeps its entry with paused false.
    bool seen = std::any_of(levels.begin(), levels.end(),
                            [&](const LevelSample& l) { return l.identity == layer; });
    if (!seen) {
        levels.push_back(readLevel(scene, *layer, display, paused));
    }
}

// A missing file or bad JSON becomes text in the snapshot, which PlayRules reports as a broken
// rule. In both cases settingsOnDisk is left unset, so the problem text must be looked at before
// the value.
void readSettingsFile(const std::string& path, PlaySnapshot& snapshot) {
    snapshot.settingsFileRead = true;
    if (!std::filesystem::is_regular_file(path)) {
        snapshot.settingsFileProblem = path + " is not there";
        return;
    }
    try {
        snapshot.settingsOnDisk = nlohmann::json::parse(readBytes(path));
    } catch (const nlohmann::json::exception& error) {
        snapshot.settingsFileProblem = path + " is not valid JSON: " + error.what();
    }
}

} // namespace

PlaySnapshot observePlay(bool readSettings) {
    engine::Engine& engine = engine::Engine::instance();
    PlaySnapshot snapshot;
    snapshot.frame = engine.frameCount();
    snapshot.running = engine.isAnimating();
    snapshot.ended = engine.hasEnded();
    snapshot.transition = engine.isInTransition();
    const std::vector<engine::Scene*> stack = engine.sceneStack();
    for (const engine::Scene* scene : stack) {
        snapshot.stack.push_back({scene->className(), scene});
    }
    engine.forEachRunningScene([&](engine::Scene* scene) {
        readLevels(*scene, false, snapshot.levels);
        findNonFinite(scene, "", snapshot.nonFiniteNodes);
    });
    // Scenes below the top one are held. With a stack of three this reads indexes 0 and 1. Writing
    // i + 1 on the left keeps an empty stack from wrapping the unsigned size around.
    for (std::size_t i = 0; i + 1 < stack.size(); ++i) {
        readLevels(*stack[i], true, snapshot.levels);
    }
    snapshot.effectVolume = engine.audio().getEffectsVolume();
    snapshot.sounds = engine.audio().takeRecord();
    snapshot.believedSettings = engine.settings().values();
    // A store without a path has no file to compare, so the file part of the snapshot is then left
    // alone.
    if (readSettings && !engine.settings().path().empty()) {
        readSettingsFile(engine.settings().path(), snapshot);
    }
    return snapshot;
}
