// The game in a real window on a virtual display, played with SDL's virtual game controller
// alone: the pad reaches a level through the menus' focus, pauses it, leaves the pause with A,
// B and Start; the window's losing the keyboard focus and the pad's unplugging pause the level.
// Run by ctest under xvfb-run.

#include "app/GameApplication.h"
#include "hud/GamePause.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/backends/WindowBackend.h"
#include "platform/input/InputObserver.h"
#include "platform/widgets/Menu.h"
#include "scenes/GameScene.h"
#include "scenes/LevelSelectScene.h"
#include "scenes/WelcomeScene.h"
#include "support/VirtualPad.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Engine;

// One step of the play: what to wait for, then what the pad does once it holds.
struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
};

bool onTop(const char* className) {
    Engine& engine = Engine::instance();
    engine::Scene* top = engine.getRunningScene();
    return !engine.isInTransition() && top != nullptr && className == std::string(top->className());
}

bool paused() {
    Engine& engine = Engine::instance();
    return !engine.isInTransition() && engine.sceneStack().size() == 2 &&
           dynamic_cast<coopdash::GameScene*>(engine.sceneStack().front()) != nullptr;
}

bool playing() {
    Engine& engine = Engine::instance();
    return onTop("GameScene") && engine.sceneStack().size() == 1;
}

// The focused item's place in the first focusable menu of the running scene, or -1.
int focusedIndex() {
    int found = -1;
    Engine::instance().getRunningScene()->forEachInDrawingOrder([&](engine::Node* node) {
        if (auto* menu = dynamic_cast<engine::Menu*>(node); menu != nullptr && found < 0) {
            nlohmann::json state;
            menu->describeState(state);
            if (state.contains("focused")) {
                found = state["focused"].get<int>();
            }
        }
    });
    return found;
}

// Counts the pad presses the engine is handed.
struct PressCounter : engine::InputObserver {
    void touchBegan(int, engine::Vec2) override {}
    void touchMoved(int, engine::Vec2) override {}
    void touchEnded(int, engine::Vec2) override {}
    void touchCancelled(int, engine::Vec2) override {}
    void keyReleased(engine::KeyCode) override {}
    void acceleration(const engine::Acceleration&) override {}
    void enteredBackground() override {}
    void enteredForeground() override {}
    void padPressed(engine::PadButton) override { ++presses; }
    void interrupted() override {}
    int presses = 0;
};

class WindowPadTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Assets::setRoot(COOPDASH_SOURCE_ASSETS);
        std::string error;
        engine::WindowBackend::Options options;
        options.scale = 1;
        backend = engine::WindowBackend::open("Coopdash", options, error);
        ASSERT_NE(backend, nullptr) << error << " (the test runs under xvfb-run)";
        Engine::instance().setSettings(engine::SettingsStore::inMemory());
        padIndex = plugVirtualPad();
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        // Held open here too, so its buttons can be set; the window's controls open their own.
        joystick = SDL_JoystickOpen(padIndex);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }

    void TearDown() override {
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
        }
        if (SDL_NumJoysticks() > 0 && padIndex >= 0 && !unplugged) {
            SDL_JoystickDetachVirtual(padIndex);
        }
        backend.reset();
        Engine::instance().reset();
    }

    // A press and, a frame later, its release, as a thumb makes them.
    Step press(std::string what, std::function<bool()> ready, SDL_GameControllerButton button) {
        return {std::move(what), std::move(ready), [this, button] {
                    SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
                    releasing = button;
                    pressesBefore = counter.presses;
                }};
    }

    // Plays the steps in the window's own loop, one condition at a time; stops the game once
    // all have run, or when one waits beyond kLongestWait frames (then that step is named).
    void play(std::vector<Step> steps) {
        constexpr long kLongestWait = 60 * 20;
        std::size_t next = 0;
        long waited = 0;
        std::string stack;
        Engine& engine = Engine::instance();
        engine.setFrameEndHandler([&] {
            // A busy machine runs several frames between two reads of SDL's events: a button
            // pressed and released between them would never be seen.
            if (releasing != SDL_CONTROLLER_BUTTON_INVALID) {
                if (counter.presses > pressesBefore) {
                    SDL_JoystickSetVirtualButton(joystick, releasing, SDL_RELEASED);
                    releasing = SDL_CONTROLLER_BUTTON_INVALID;
                }
                return;
            }
            if (next == steps.size() || ++waited > kLongestWait) {
                for (engine::Scene* scene : engine.sceneStack()) {
                    stack += std::string(scene->className()) + " ";
                }
                engine.end();
                return;
            }
            if (steps[next].ready()) {
                steps[next].act();
                ++next;
                waited = 0;
            }
        });
        engine.input().setObserver(&counter);
        coopdash::nativeStart(nullptr, nullptr);
        backend->run(*engine::Application::shared());
        engine.input().setObserver(nullptr);
        engine.setFrameEndHandler(nullptr);
        ASSERT_EQ(next, steps.size())
            << "waited in vain for: " << steps[next].what << "; the scenes: " << stack;
    }

    std::unique_ptr<engine::WindowBackend> backend;
    int padIndex = -1;
    SDL_Joystick* joystick = nullptr;
    SDL_GameControllerButton releasing = SDL_CONTROLLER_BUTTON_INVALID;
    bool unplugged = false;
    PressCounter counter;
    int pressesBefore = 0;
};

TEST_F(WindowPadTest, APadAloneReachesALevelAndLeavesThePauseAndALostFocusOrPadPauses) {
    auto title = [] { return onTop("WelcomeScene"); };
    auto levels = [] { return onTop("LevelSelectScene"); };
    std::vector<Step> steps{
        press("the title screen", title, SDL_CONTROLLER_BUTTON_A),
        {"the focus on START", [&] { return title() && focusedIndex() == 0; }, [] {}},
        press("the title with its focus", title, SDL_CONTROLLER_BUTTON_A),
        // Level selection enters with the pad in use: its focus shows at once, on level 1.
        {"level selection's focus on level 1", [&] { return levels() && focusedIndex() == 0; },
         [] {}},
        press("level selection", levels, SDL_CONTROLLER_BUTTON_A),
        press("level 1 in play", playing, SDL_CONTROLLER_BUTTON_START),
        {"the pause's focus on continue", [] { return paused() && focusedIndex() == 0; }, [] {}},
        press("the pause scene, for A", paused, SDL_CONTROLLER_BUTTON_A),
        press("level 1 again, after A", playing, SDL_CONTROLLER_BUTTON_START),
        press("the pause scene, for B", paused, SDL_CONTROLLER_BUTTON_B),
        // The window told, as a window manager tells it, that another window has the keyboard.
        {"level 1 again, after B", playing,
         [] {
             SDL_Event lost{};
             lost.type = SDL_WINDOWEVENT;
             lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
             SDL_PushEvent(&lost);
         }},
        press("the pause after the focus went", paused, SDL_CONTROLLER_BUTTON_START),
        {"level 1 again, after Start", playing,
         [this] {
             SDL_JoystickDetachVirtual(padIndex);
             unplugged = true;
         }},
        {"the pause after the pad was unplugged", paused, [] {}},
    };
    play(std::move(steps));
}

} // namespace
