#include "driver/ScenarioDriver.h"

#include "app/GameApplication.h"
#include "platform/Application.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/backends/HeadlessBackend.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

namespace coopdash {

using engine::Engine;

namespace {

bool parseNumber(const std::string& word, double& value) {
    static const std::regex number(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+))");
    if (!std::regex_match(word, number)) {
        return false;
    }
    value = std::strtod(word.c_str(), nullptr);
    return std::isfinite(value);
}

bool parseInteger(const std::string& word, long long& value) {
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [stop, problem] = std::from_chars(begin, end, value);
    return begin != end && problem == std::errc() && stop == end;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// The nodes of the tree in pre-order: a node before its children, children in drawing order.
template <class F> bool preOrder(engine::Node* node, F&& visit) {
    if (visit(node)) {
        return true;
    }
    for (engine::Node* child : node->getChildren()) {
        if (preOrder(child, visit)) {
            return true;
        }
    }
    return false;
}

} // namespace

ScenarioDriver::ScenarioDriver(std::ostream& out, std::ostream& err,
                               std::optional<std::string> settingsPath)
    : out_(out), err_(err), defaultSettings_(std::move(settingsPath)) {}

ScenarioDriver::~ScenarioDriver() {
    backend_.reset();
    engine::Clock::setFixed(std::nullopt);
}

int ScenarioDriver::runFile(const std::string& file, std::istream& standardInput) {
    if (file == "-") {
        return run(standardInput, "-");
    }
    std::ifstream script(file);
    if (!script) {
        err_ << "coopdash: cannot read the script " << file << "\n";
        return 1;
    }
    return run(script, file);
}

int ScenarioDriver::run(std::istream& script, const std::string& name) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> words = splitWords(line);
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        if (std::optional<Failure> failure = execute(words)) {
            out_.flush();
            if (failure->status == 2) {
                err_ << name << ":" << number << ": " << failure->reason << "\n";
            } else {
                err_ << "coopdash: " << name << ":" << number << ": " << failure->reason << "\n";
            }
            err_.flush();
            return failure->status;
        }
    }
    out_.flush();
    return 0;
}

std::optional<ScenarioDriver::Failure>
ScenarioDriver::execute(const std::vector<std::string>& words) {
    const std::string& command = words[0];
    std::size_t arguments = words.size() - 1;
    auto wrong = [](std::string reason) { return Failure{2, std::move(reason)}; };
    auto expect = [&](std::size_t least, std::size_t most) -> std::optional<Failure> {
        if (arguments < least || arguments > most) {
            std::string count = least == most
                                    ? std::to_string(least)
                                    : std::to_string(least) + " to " + std::to_string(most);
            return wrong("'" + command + "' takes " + count + " argument" + (most == 1 ? "" : "s") +
                         ", not " + std::to_string(arguments));
        }
        return std::nullopt;
    };
    auto numbers = [&](std::size_t from, std::vector<double>& values) -> std::optional<Failure> {
        for (std::size_t i = from; i < words.size(); ++i) {
            double value = 0;
            if (!parseNumber(words[i], value)) {
                return wrong("'" + words[i] + "' is not a number");
            }
            values.push_back(value);
        }
        return std::nullopt;
    };
    static const std::vector<std::string> setupCommands{"screen", "settings", "clock", "store"};
    static const std::vector<std::string> playCommands{
        "frames",     "wait",       "tap",  "down",  "move",     "up",   "tilt",      "key",
        "background", "foreground", "seed", "place", "velocity", "dump", "screenshot"};
    bool isSetup =
        std::find(setupCommands.begin(), setupCommands.end(), command) != setupCommands.end();
    bool isPlay =
        std::find(playCommands.begin(), playCommands.end(), command) != playCommands.end();
    if (!isSetup && !isPlay && command != "launch") {
        return wrong("unknown command '" + command + "'");
    }
    if (isSetup && backend_ != nullptr) {
        return wrong("'" + command + "' is only allowed before launch");
    }
    if (isPlay && backend_ == nullptr) {
        return wrong("'" + command + "' is only allowed after launch");
    }

    if (command == "launch") {
        if (auto bad = expect(0, 0)) {
            return bad;
        }
        if (backend_ != nullptr) {
            return wrong("the game is already launched");
        }
        return launch();
    }
    if (command == "screen") {
        std::vector<double> size;
        if (auto bad = expect(2, 2)) {
            return bad;
        }
        if (auto bad = numbers(1, size)) {
            return bad;
        }
        if (size[0] < 1 || size[1] < 1 || size[0] > 8192 || size[1] > 8192 ||
            size[0] != std::floor(size[0]) || size[1] != std::floor(size[1])) {
            return wrong("the screen is whole pixels from 1 to 8192 each way");
        }
        screen_ = {static_cast<float>(size[0]), static_cast<float>(size[1])};
        return std::nullopt;
    }
    if (command == "settings") {
        if (auto bad = expect(1, 1)) {
            return bad;
        }
        settingsPath_ = words[1];
        return std::nullopt;
    }
    if (command == "clock") {
        long long seconds = 0;
        if (auto bad = expect(1, 1)) {
            return bad;
        }
        if (!parseInteger(words[1], seconds)) {
            return wrong("'" + words[1] + "' is not a whole number of seconds");
        }
        clock_ = seconds;
        return std::nullopt;
    }
    if (command == "store") {
        if (auto bad = expect(3, 3)) {
            return bad;
        }
        const std::string& type = words[1];
        const std::string& value = words[3];
        long long integer = 0;
        double real = 0;
        if (type == "int") {
            if (!parseInteger(value, integer) || integer < INT_MIN || integer > INT_MAX) {
                return wrong("'" + value + "' is not an int");
            }
        } else if (type == "bool") {
            if (value != "true" && value != "false") {
                return wrong("a bool is true or false, not '" + value + "'");
            }
        } else if (type == "float") {
            if (!parseNumber(value, real)) {
                return wrong("'" + value + "' is not a number");
            }
        } else {
            return wrong("the type is int, bool or float, not '" + type + "'");
        }
        stored_.push_back({type, words[2], value});
        return std::nullopt;
    }

    engine::HeadlessBackend& device = *backend_;
    if (command == "frames" || command == "wait") {
        if (auto bad = expect(1, 1)) {
            return bad;
        }
        long long count = 0;
        if (command == "frames") {
            if (!parseInteger(words[1], count) || count < 0) {
                return wrong("'" + words[1] + "' is not a count of frames");
            }
        } else {
            double seconds = 0;
            if (!parseNumber(words[1], seconds) || seconds < 0) {
                return wrong("'" + words[1] + "' is not a number of seconds");
            }
            count = std::llround(seconds * 60);
        }
        device.runFrames(static_cast<long>(count));
        return std::nullopt;
    }
    if (command == "tap" || command == "down" || command == "move" || command == "up") {
        std::vector<double> at;
        if (auto bad = expect(2, 2)) {
            return bad;
        }
        if (auto bad = numbers(1, at)) {
            return bad;
        }
        engine::Vec2 point{static_cast<float>(at[0]), static_cast<float>(at[1])};
        if (command == "tap") {
            device.tap(point);
        } else if (command == "down") {
            device.touchDown(point);
        } else if (command == "move") {
            device.touchMove(point);
        } else {
            device.touchUp(point);
        }
        return std::nullopt;
    }
    if (command == "tilt") {
        std::vector<double> axes;
        if (auto bad = expect(1, 3)) {
            return bad;
        }
        if (auto bad = numbers(1, axes)) {
            return bad;
        }
        axes.resize(3, 0.0);
        device.tilt({axes[0], axes[1], axes[2], 0});
        return std::nullopt;
    }
    if (command == "key") {
        if (auto bad = expect(0, 1)) {
            return bad;
        }
        engine::KeyCode key = engine::KeyCode::Back;
        if (arguments == 1 && !engine::keyFromName(words[1], key)) {
            return wrong("'" + words[1] + "' is not a key name");
        }
        device.key(key);
        return std::nullopt;
    }
    if (command == "background" || command == "foreground") {
        if (auto bad = expect(0, 0)) {
            return bad;
        }
        if (command == "background") {
            device.enterBackground();
        } else {
            device.enterForeground();
        }
        return std::nullopt;
    }
    if (command == "seed") {
        long long seed = 0;
        if (auto bad = expect(1, 1)) {
            return bad;
        }
        if (!parseInteger(words[1], seed)) {
            return wrong("'" + words[1] + "' is not a whole number");
        }
        srand48(static_cast<long>(seed));
        return std::nullopt;
    }
    if (command == "place" || command == "velocity") {
        std::vector<double> xy;
        if (auto bad = expect(3, 3)) {
            return bad;
        }
        if (auto bad = numbers(2, xy)) {
            return bad;
        }
        engine::Node* node = nullptr;
        if (auto bad = select(words[1], node)) {
            return bad;
        }
        engine::Vec2 value{static_cast<float>(xy[0]), static_cast<float>(xy[1])};
        if (command == "place") {
            node->setPosition(value);
        } else if (node->getPhysicsBody() == nullptr) {
            return wrong("'" + words[1] + "' has no physics body");
        } else {
            node->getPhysicsBody()->setVelocity(value);
        }
        return std::nullopt;
    }
    if (command == "dump") {
        if (auto bad = expect(0, 0)) {
            return bad;
        }
        dump();
        return std::nullopt;
    }
    // screenshot
    if (auto bad = expect(1, 1)) {
        return bad;
    }
    std::string error;
    if (!device.screenshot(words[1], error)) {
        return Failure{1, error};
    }
    return std::nullopt;
}

std::optional<ScenarioDriver::Failure> ScenarioDriver::launch() {
    std::optional<std::string> path = settingsPath_ ? settingsPath_ : defaultSettings_;
    if (path && !std::filesystem::exists(*path)) {
        // The store writes nothing until a value is set; the script asked for the file now.
        std::ofstream created(*path);
        created << "{}\n";
        if (!created) {
            return Failure{1, "cannot create the settings file " + *path};
        }
    }
    backend_ = std::make_unique<engine::HeadlessBackend>(screen_);
    Engine& engine = Engine::instance();
    engine.setSettings(path ? engine::SettingsStore::openFile(*path)
                            : engine::SettingsStore::inMemory());
    engine::SettingsStore& store = engine.settings();
    for (const StoredValue& value : stored_) {
        if (value.type == "int") {
            store.setInt(value.key, static_cast<int>(std::stoll(value.value)));
        } else if (value.type == "bool") {
            store.setBool(value.key, value.value == "true");
        } else {
            store.setFloat(value.key,
                           static_cast<float>(std::strtod(value.value.c_str(), nullptr)));
        }
    }
    if (clock_) {
        engine::Clock::setFixed(static_cast<std::time_t>(*clock_));
    }
    nativeStart(nullptr, nullptr);
    engine::Application::shared()->launch();
    return std::nullopt;
}

std::optional<ScenarioDriver::Failure> ScenarioDriver::select(const std::string& selector,
                                                              engine::Node*& found) {
    std::string what = selector;
    long index = 0;
    if (auto hash = selector.find('#'); hash != std::string::npos) {
        what = selector.substr(0, hash);
        long long n = 0;
        if (!parseInteger(selector.substr(hash + 1), n) || n < 0) {
            return Failure{2,
                           "'" + selector + "': the match number after # is a whole number from 0"};
        }
        index = static_cast<long>(n);
    }
    bool byTag = what.rfind("tag=", 0) == 0;
    long long tag = 0;
    if (byTag && !parseInteger(what.substr(4), tag)) {
        return Failure{2, "'" + selector + "': a tag is a whole number"};
    }
    if (what.empty()) {
        return Failure{2, "'" + selector + "' selects nothing: give a class name or tag=T"};
    }
    engine::Scene* top = Engine::instance().getRunningScene();
    found = nullptr;
    if (top != nullptr) {
        long seen = 0;
        preOrder(top, [&](engine::Node* node) {
            // A node without a tag (printed as null) matches no tag=T.
            bool match = byTag ? node->getTag() != engine::Node::kNoTag && node->getTag() == tag
                               : what == node->className();
            if (match && seen++ == index) {
                found = node;
                return true;
            }
            return false;
        });
    }
    if (found == nullptr) {
        return Failure{2, "'" + selector + "' matches no node"};
    }
    return std::nullopt;
}

void ScenarioDriver::dump() {
    Engine& engine = Engine::instance();
    nlohmann::json state;
    state["frame"] = engine.frameCount();
    engine::Vec2 origin = engine.getVisibleOrigin();
    engine::Size size = engine.getVisibleSize();
    state["visibleOrigin"] = {origin.x, origin.y};
    state["visibleSize"] = {size.width, size.height};
    nlohmann::json scenes = nlohmann::json::array();
    for (engine::Scene* scene : engine.sceneStack()) {
        scenes.push_back(scene->className());
    }
    state["scenes"] = scenes;
    state["transition"] = engine.isInTransition();
    state["ended"] = engine.hasEnded();
    state["running"] = engine.isAnimating();
    state["effectVolume"] = engine.audio().getEffectsVolume();
    state["sounds"] = engine.audio().takeRecord();
    state["settings"] = engine.settings().values();
    engine::Scene* top = engine.getRunningScene();
    if (top != nullptr && top->getPhysicsWorld() != nullptr) {
        engine::Vec2 gravity = top->getPhysicsWorld()->getGravity();
        state["gravity"] = {gravity.x, gravity.y};
    } else {
        state["gravity"] = nullptr;
    }
    state["tree"] = top != nullptr ? top->describe() : nlohmann::json(nullptr);
    out_ << state.dump() << "\n";
    out_.flush();
}

} // namespace coopdash
