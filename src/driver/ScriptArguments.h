#pragma once

// The arguments of script commands and the outcomes of running them.

#include "platform/Geometry.h"
#include "platform/input/InputEvents.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {
class Node;
} // namespace engine

namespace coopdash {

// Why a script line cannot run: status 2 for a wrong line, 1 for a failure outside the script.
struct ScriptFailure {
    int status;
    std::string reason;
};
using ScriptOutcome = std::optional<ScriptFailure>;

// The most frames one `frames` or `wait` runs (about 414 days of play).
inline constexpr long long kMaxFrames = 2147483647;

// The largest magnitude of a coordinate (points) or a velocity (points per second) that `place`
// and `velocity` give a body: far beyond any the game uses, and far from where a float loses
// the precision a step needs.
inline constexpr double kMaxBodyValue = 100000;

// What the words after a command must be.
enum class Reader {
    None,
    Word,        // taken as it stands
    Numbers,     // decimals
    Whole,       // a whole number, named in messages by the parser's noun
    Frames,      // a count of frames
    Seconds,     // seconds, turned into a count of frames
    Key,         // an optional key name
    Pad,         // a controller's button name
    Stored,      // TYPE KEY VALUE
    NodeAndPair, // a selector of a node in the running scene, then two decimals
};

// How the words after a command are read: how many there may be, and what they are.
struct ArgumentParser {
    std::size_t least;
    std::size_t most;
    Reader reader;
    const char* noun = ""; // Whole: what the number is, for messages
};

// A value a script puts into the stored settings before launch.
struct StoredValue {
    std::string key;
    std::variant<int, bool, float> value;
};

// A command's words as its parser read them; each parser fills the members it reads into.
struct ScriptArguments {
    std::string_view word; // the first word after the command, as it stands
    double numbers[3] = {0, 0, 0};
    long long whole = 0; // Whole; a count of frames for Frames and Seconds
    engine::KeyCode key = engine::KeyCode::Back;
    engine::PadButton pad = engine::PadButton::A;
    engine::Node* node = nullptr;
    StoredValue stored;

    engine::Vec2 pair() const {
        return {static_cast<float>(numbers[0]), static_cast<float>(numbers[1])};
    }
};

// Reads the words after words[0], the command, as the parser says; a word that does not fit is
// a wrong line saying why. A selector is looked up in the running scene.
ScriptOutcome readArguments(const ArgumentParser& parser,
                            const std::vector<std::string_view>& words, ScriptArguments& arguments);

// The node a selector names in the running scene: a class name or tag=T, then #N for the N-th
// match (from 0) in pre-order. A selector that matches nothing is a wrong line.
ScriptOutcome selectNode(std::string_view selector, engine::Node*& found);

} // namespace coopdash
