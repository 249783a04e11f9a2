#pragma once

// What the soak bot reads of the running game after each frame or input.

#include "platform/Geometry.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// What the soak bot reads of the running game after each frame or input: plain values, so that
// the rules that judge them can be tested on made-up ones.

// One scene of the stack, bottom first.
struct SceneEntry {
    std::string className; // "Scene" for the pause scene
    const void* identity;  // the scene object: tells a new scene from the same one
    bool operator==(const SceneEntry&) const = default;
};

// A node with a physics body in a level layer's subtree.
struct BodySample {
    std::string className;
    engine::Vec2 position;
    engine::Vec2 velocity;
    engine::Size box; // its first shape, centred on the position
    bool dynamic = true;
    bool isChicken = false;
};

// One level layer of a scene that runs now, or of the game scene held under the pause scene.
struct LevelSample {
    const void* identity = nullptr; // the layer object
    const void* scene = nullptr;    // the scene that holds it
    int number = 0;
    int gameState = 0;
    int lives = 0;
    int birdsLeft = 0;
    int birdsToDefeat = 0;
    std::size_t birds = 0;
    std::size_t birdBound = 0; // the most birds its flock and spawn cap allow at once
    std::size_t eggs = 0;
    bool chickenIsChild = false;
    bool paused = false; // its game scene is held under the pause scene
    engine::Size area;   // the visible size the layer was built for
    std::vector<BodySample> bodies;
    // The heads-up display of the same game scene, when it has one.
    bool hasDisplay = false;
    int displayScore = 0;
    std::string displayText;   // the score label's text
    int displayLivesShown = 0; // life icons visible
};

struct PlaySnapshot {
    long frame = 0;
    bool running = true; // false while in the background
    bool ended = false;
    bool transition = false;
    std::vector<SceneEntry> stack;
    std::vector<LevelSample> levels;
    // Nodes anywhere in the running scenes whose position is not finite ("GameLayer3/NormalBird").
    std::vector<std::string> nonFiniteNodes;
    float effectVolume = 1;
    std::vector<std::string> sounds; // played since the previous snapshot
    nlohmann::json believedSettings; // what the game's store holds
    // The settings file, when it was read for this snapshot: its parsed content, or why it
    // cannot be read.
    bool settingsFileRead = false;
    std::optional<nlohmann::json> settingsOnDisk;
    std::string settingsFileProblem;
};
