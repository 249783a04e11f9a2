// The desktop's controls: letterbox, mouse, fingers, keys, tilt keys, pad and accelerometer.

#include "platform/backends/DesktopControls.h"

#include "platform/Application.h"
#include "platform/Layer.h"
#include "platform/backends/Letterbox.h"
#include "platform/input/Listeners.h"
#include "support/EngineFixture.h"
#include "support/VirtualPad.h"

#include <SDL.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Letterbox;
using engine::Size;
using engine::Vec2;

// A window of 600 × 960 units on a screen of twice the pixels, 1200 × 1920: the 272 × 480
// visible area is drawn 4 pixels a point, 56 pixels in from each side.
const Letterbox kHighDensity{{600, 960}, {1200, 1920}, {0, 0}, {272, 480}};

// What a running layer hears from the controls: touches, keys and tilts, in order.
class DesktopControlsTest : public EngineTest {
protected:
    // The three listeners hang on a layer in the running scene and write down what reaches them.
    // The tests compare that record, so they check what a game layer hears and not the inner state
    // of the controls.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene* scene = runScene();
        auto* layer = engine::Layer::create();
        scene->addChild(layer);
        auto* touches = engine::TouchListener::create();
        // The comma records the touch first and then answers true, the listener's claim on it.
        touches->onBegan = [this](const engine::Touch& t) { return hear("began", t), true; };
        touches->onMoved = [this](const engine::Touch& t) { hear("moved", t); };
        touches->onEnded = [this](const engine::Touch& t) { hear("ended", t); };
        eng().input().add(touches, layer);
        auto* keys = engine::KeyListener::create();
        // Only the release is noted, so a key pressed and let go gives one entry.
        keys->onReleased = [this](engine::KeyCode key) {
            heard.push_back(std::string("key ") + engine::keyName(key));
        };
        eng().input().add(keys, layer);
        auto* tilts = engine::AccelerometerListener::create();
        // Only the sideways part is kept, in g, negative to the left.
        tilts->onAcceleration = [this](const engine::Acceleration& a) { tilt.push_back(a.x); };
        eng().input().add(tilts, layer);
    }

    // Touches become text so that a whole sequence can be compared at once. One decimal hides the
    // rounding of the mapping, and snprintf cuts a long line to the buffer's size.
    void hear(const char* phase, const engine::Touch& touch) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %d %.1f %.1f", phase, touch.id, touch.location.x,
                      touch.location.y);
        heard.emplace_back(line);
    }

    // The answer tells whether the controls took the event. The function keys left to the backend
    // are the ones that give false.
    bool send(const SDL_Event& event) { return controls.handle(event, kHighDensity); }
    // Positions are in window units, not pixels. SDL_TOUCH_MOUSEID as the source marks a mouse
    // event that SDL made from a finger. The event must be reported as taken even when it leads to
    // no touch, as with the right button or such a copy.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            // The values follow the field order of SDL's struct: type, timestamp, window, source,
            // buttons, x, y and the relative motion.
            event.motion = {type, 0, 0, which, SDL_BUTTON_LMASK, x, y, 0, 0};
        } else {
            event.button = {type, 0, 0, which, button, SDL_PRESSED, 1, 0, x, y};
        }
        EXPECT_TRUE(send(event));
    }
    // SDL gives fingers as fractions of the window from its top-left, so (0.5, 0.25) is pixel
    // (600, 480) and lands on ((600 - 56) / 4, 480 - 480 / 4) = (136, 360). The id 7 comes back as
    // the touch's id.
    void finger(Uint32 type, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = 7;
        event.tfinger.x = x;
        event.tfinger.y = y;
        EXPECT_TRUE(send(event));
    }
    bool key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        event.key.repeat = repeat;
        return send(event);
    }
    // A key must be taken or left alone as a whole; a press taken without its release would split
    // the key between the controls and the backend.
    bool press(SDL_Keycode code) {
        bool down = key(SDL_KEYDOWN, code);
        bool up = key(SDL_KEYUP, code);
        EXPECT_EQ(down, up);
        return down;
    }
    // Hands over a button event with no pad plugged in.
    void controller(Uint32 type, Uint8 button) {
        SDL_Event event{};
        event.type = type;
        event.cbutton.button = button;
        EXPECT_TRUE(send(event));
    }
    // Runs frames as a backend does, the controls first.
    void run(int count) {
        for (int i = 0; i < count; ++i) {
            // The time starts from 0 again at each call. Two frames of a sixtieth bring one tilt
            // event, so run(2) gives one and run(16) gives eight.
            controls.beforeFrame(i / 60.0);
            frames(1);
        }
    }

    engine::DesktopControls controls;
    std::vector<std::string> heard;
    std::vector<double> tilt;
};

TEST(LetterboxMapping, FitsTheVisibleAreaWholeAndMapsPointersBack) {
    // The scale is the smaller of 1200 / 272, about 4.41, and 1920 / 480 = 4, so the area fits
    // whole. It is then 1088 pixels wide, which leaves (1200 - 1088) / 2 = 56 at each side.
    EXPECT_EQ(kHighDensity.pixelsPerPoint(), 4);
    EXPECT_EQ(kHighDensity.offset(), (Vec2{56, 0}));
    // Window units are doubled to pixels first: (600, 960). Then x = (600 - 56) / 4 = 136, and y
    // is turned over because points count up from the bottom: 480 - 960 / 4 = 240.
    EXPECT_EQ(kHighDensity.windowToPoints(300, 480), (Vec2{136, 240}));
    EXPECT_EQ(kHighDensity.windowToPoints(28, 0), (Vec2{0, 480})) << "the area's top-left";
    // 10 units are 20 pixels, and (20 - 56) / 4 = -9: the result is not clamped to the edge.
    EXPECT_LT(kHighDensity.windowToPoints(10, 0).x, 0) << "a bar lies outside the area";
    EXPECT_EQ(kHighDensity.fractionToPoints(0.5f, 1), (Vec2{136, 0}));
    // A minimised window has no size: it maps without dividing by zero.
    Vec2 none = Letterbox({0, 0}, {0, 0}, {0, 0}, {272, 480}).windowToPoints(5, 5);
    EXPECT_TRUE(std::isfinite(none.x) && std::isfinite(none.y));
}

TEST(LetterboxMapping, AScreenFillsPortraitOutputsAndKeepsTheDesignShapeOnWideOnes) {
    struct Case {
        Size output;
        Size screen;
    };
    const Size design{272, 480};
    for (const Case& c : {
             // An output at least as slim as the design is used whole. A wider one keeps its
             // height and takes the design's proportions: 1080 * 272 / 480 = 612, and 960 * 272 /
             // 480 = 544.
             Case{{1080, 1920}, {1080, 1920}}, // a phone: all of it, a little taller
             Case{{720, 1480}, {720, 1480}},
             Case{{544, 960}, {544, 960}},    // exactly the design's shape
             Case{{1920, 1080}, {612, 1080}}, // a desktop browser: bars at the sides
             Case{{960, 960}, {544, 960}},
             Case{{0, 0}, {272, 480}}, // nothing measured yet: the design itself
         }) {
        EXPECT_EQ(Letterbox::screenFor(c.output, design), c.screen)
            << c.output.width << "x" << c.output.height;
    }
}

TEST_F(DesktopControlsTest, MouseAndFingersAreTouchesButTheMouseCopiesOfFingersAreNot) {
    mouse(SDL_MOUSEBUTTONDOWN, 300, 480);
    // (304, 484) is pixel (608, 968), hence x (608 - 56) / 4 = 138 and y 480 - 242 = 238. The
    // mouse's touches carry the id -1, apart from the fingers' own ids.
    mouse(SDL_MOUSEMOTION, 304, 484);
    mouse(SDL_MOUSEBUTTONUP, 304, 484);
    mouse(SDL_MOUSEBUTTONDOWN, 300, 480, 0, SDL_BUTTON_RIGHT);
    // A touchscreen sends each finger twice: as itself and as a mouse of its own.
    finger(SDL_FINGERDOWN, 0.5f, 0.25f);
    // The copy lies on the same point as the finger. If it were let through, the record would hold
    // a second touch, with id -1, for the same tap.
    mouse(SDL_MOUSEBUTTONDOWN, 300, 240, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERMOTION, 0.5f, 0.5f);
    mouse(SDL_MOUSEMOTION, 300, 480, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, 0.5f, 0.5f);
    mouse(SDL_MOUSEBUTTONUP, 300, 480, SDL_TOUCH_MOUSEID);

    EXPECT_EQ(heard, (std::vector<std::string>{"began -1 136.0 240.0", "moved -1 138.0 238.0",
                                               "ended -1 138.0 238.0", "began 7 136.0 360.0",
                                               "moved 7 136.0 240.0", "ended 7 136.0 240.0"}));
}

TEST_F(DesktopControlsTest, KeysFlapAndGoBackAndLeaveTheFunctionKeysToTheBackend) {
    struct Case {
        SDL_Keycode key;
        bool taken;
        std::vector<std::string> heard;
    };
    // A flap is a complete touch, begun and ended, at the middle of the bottom edge and with an id
    // of its own, -2.
    const std::vector<std::string> flap{"began -2 136.0 1.0", "ended -2 136.0 1.0"};
    for (const Case& c : {
             Case{SDLK_SPACE, true, flap},
             Case{SDLK_UP, true, flap},
             Case{SDLK_w, true, flap},
             Case{SDLK_ESCAPE, true, {"key back"}},
             Case{SDLK_BACKSPACE, true, {"key back"}},
             Case{SDLK_x, true, {"key other"}},
             Case{SDLK_RETURN, true, {"key other"}},
             Case{SDLK_F5, false, {}},
             Case{SDLK_F11, false, {}},
         }) {
        heard.clear();
        EXPECT_EQ(press(c.key), c.taken) << SDL_GetKeyName(c.key);
        EXPECT_EQ(heard, c.heard) << SDL_GetKeyName(c.key);
    }
    heard.clear();
    // The repeat counts as taken although nothing comes of it.
    EXPECT_TRUE(key(SDL_KEYDOWN, SDLK_SPACE, 1)) << "a held key's repeats";
    EXPECT_TRUE(heard.empty()) << "a held flap key flaps once";

    // Unlike F5 and F11 this one is taken here: it switches the physics drawing, and the layer
    // hears nothing of it.
    EXPECT_TRUE(press(SDLK_F3));
    EXPECT_TRUE(eng().isPhysicsDebugDraw());
    // A is never released here, yet the touch both begins and ends: the press alone makes the
    // whole flap. START likewise gives its one "key back", and the release after it adds no
    // second.
    controller(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    controller(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START); // pad buttons act as pressed
    controller(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START);
    controller(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"began -2 136.0 1.0", "ended -2 136.0 1.0", "key back"}));
}

TEST_F(DesktopControlsTest, TiltKeysRampToHalfAGAndBackAtThirtyEventsASecond) {
    run(60);
    ASSERT_EQ(tilt.size(), 30u) << "sent all the time, as a phone does";
    EXPECT_EQ(tilt.back(), 0);

    tilt.clear();
    key(SDL_KEYDOWN, SDLK_LEFT);
    // At 30 events a second the ramp moves 2 / 30 = 1/15 g an event. The seventh reaches -7/15,
    // and the eighth would be -8/15, past the limit, so it stops at exactly -0.5.
    run(16);
    // 2 g a second towards -0.5 g: 1/15 g an event, there after 7.5 events (a float's
    // precision: the frame step is one).
    ASSERT_EQ(tilt.size(), 8u);
    EXPECT_NEAR(tilt[0], -1.0 / 15, 1e-6);
    EXPECT_NEAR(tilt[6], -7.0 / 15, 1e-6);
    EXPECT_EQ(tilt[7], -0.5);
    key(SDL_KEYDOWN, SDLK_d); // both held: neither wins
    // With both directions held the target is level, so the one event here moves a step back, from
    // -0.5 to about -0.433.
    run(2);
    EXPECT_NEAR(tilt.back(), -0.5 + 1.0 / 15, 1e-6);
    key(SDL_KEYUP, SDLK_LEFT);
    // D is still held. Going from -0.433 to 0.5 takes 14 steps, and 30 frames give 15.
    run(30);
    EXPECT_EQ(tilt.back(), 0.5);
}

TEST_F(DesktopControlsTest, AnAccelerometerIsFollowedAsItReadsUnlessKeysOrTheStickTilt) {
    // The reading goes out in full with the very next event. A ramp would have shown 1/15 here,
    // not 0.3.
    controls.setSensorTilt(0.3);
    run(2);
    EXPECT_EQ(tilt.back(), 0.3);

    key(SDL_KEYDOWN, SDLK_RIGHT);
    run(16);
    EXPECT_EQ(tilt.back(), 0.5);
    key(SDL_KEYUP, SDLK_RIGHT);
    run(2);
    EXPECT_EQ(tilt.back(), 0.3) << "back to the accelerometer at once";

    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = -32767;
    EXPECT_TRUE(send(stick));
    // 15 events leave room for a ramp too: 0.3 to -0.5 is 0.8 g, or 12 steps.
    run(30);
    EXPECT_EQ(tilt.back(), -0.5) << "the stick's full travel is half a g";
}

// Controllers as SDL's game-controller layer reports them: virtual pads that SDL maps like any
// other, plugged in and out, their buttons and stick set and the events pumped to the controls.
class VirtualPadTest : public DesktopControlsTest {
protected:
    void SetUp() override {
        DesktopControlsTest::SetUp();
        // If this fails the test body is skipped. The engine is set up first, and TearDown goes
        // the other way round.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        // Device indexes close up when a pad goes, so taking out index 0 again and again reaches
        // them all.
        while (SDL_NumJoysticks() > 0) {
            unplug(0);
        }
        // Lets the controls hear that the pads are gone while SDL's controller subsystem is still
        // running.
        pump();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        DesktopControlsTest::TearDown();
    }

    // Plugs in a pad and hands SDL's news of it to the controls; its device index.
    int plug() {
        int index = plugVirtualPad();
        EXPECT_GE(index, 0) << SDL_GetError();
        // Needed before pad() can be used: the controls open the pad on hearing of it, and SDL
        // finds a joystick by instance id only once it is open.
        pump();
        EXPECT_TRUE(SDL_IsGameController(index)) << "SDL maps a virtual pad as a controller";
        return index;
    }
    void unplug(int index) { SDL_JoystickDetachVirtual(index); }
    // Goes from the device index to the lasting instance id and from there to the joystick the
    // controls opened; null if none is open. The index is good only until another pad is
    // unplugged.
    SDL_Joystick* pad(int index) {
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }
    void button(int index, SDL_GameControllerButton which, bool down) {
        // Setting a virtual button only stores its state. SDL turns it into an event when it next
        // updates, which the polling in pump() brings about. Without pump() the controls would
        // hear nothing, and a quick press and release would vanish.
        SDL_JoystickSetVirtualButton(pad(index), which, down ? SDL_PRESSED : SDL_RELEASED);
        pump();
    }
    void tap(int index, SDL_GameControllerButton which) {
        button(index, which, true);
        button(index, which, false);
    }
    // Every event SDL has, to the controls, as the window's event loop hands them on.
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // The answer is ignored on purpose, as the queue may hold events of other kinds that
            // the controls leave alone.
            controls.handle(event, kHighDensity);
        }
    }
};

TEST_F(VirtualPadTest, ThePadsButtonsFlapGoBackAndTheOthersDoNothing) {
    int index = plug();
    ASSERT_NE(pad(index), nullptr) << "the controls open a pad as it is plugged in";
    const std::vector<std::string> flap{"began -2 136.0 1.0", "ended -2 136.0 1.0"};
    struct Case {
        SDL_GameControllerButton button;
        std::vector<std::string> heard;
    };
    for (const Case& c : {
             Case{SDL_CONTROLLER_BUTTON_A, flap},
             Case{SDL_CONTROLLER_BUTTON_DPAD_UP, flap},
             Case{SDL_CONTROLLER_BUTTON_B, {"key back"}},
             Case{SDL_CONTROLLER_BUTTON_BACK, {"key back"}},
             Case{SDL_CONTROLLER_BUTTON_START, {"key back"}},
             Case{SDL_CONTROLLER_BUTTON_X, {}},
             Case{SDL_CONTROLLER_BUTTON_Y, {}},
             Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
         }) {
        // The pad stays plugged in for all the cases, so what the previous button caused is
        // cleared first.
        heard.clear();
        tap(index, c.button);
        EXPECT_EQ(heard, c.heard) << SDL_GameControllerGetStringForButton(c.button);
    }
}

TEST_F(VirtualPadTest, TheDpadTiltsAsTheKeysDoAndTheStickInProportion) {
    int index = plug();
    button(index, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    run(16);
    EXPECT_EQ(tilt.back(), -0.5);
    // The two devices are weighed together, and the tilt steps back towards level just as it does
    // with two opposite keys.
    key(SDL_KEYDOWN, SDLK_RIGHT); // the pad's left and the key's right: neither wins
    run(2);
    EXPECT_NEAR(tilt.back(), -0.5 + 1.0 / 15, 1e-6);
    key(SDL_KEYUP, SDLK_RIGHT);
    button(index, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    // Eight events can move 8/15 g, more than the 0.433 left to go.
    run(16);
    EXPECT_EQ(tilt.back(), 0);

    // 16384 of 32767 is just over half, which explains the tolerance around 0.25.
    SDL_JoystickSetVirtualAxis(pad(index), SDL_CONTROLLER_AXIS_LEFTX, 16384);
    pump();
    run(30);
    EXPECT_NEAR(tilt.back(), 0.25, 1e-3) << "half the stick's travel is a quarter of a g";
    // Taken in proportion, 3000 would still give about 0.046 g, so an exact 0 shows that small
    // readings are dropped.
    SDL_JoystickSetVirtualAxis(pad(index), SDL_CONTROLLER_AXIS_LEFTX, 3000);
    pump();
    run(30);
    EXPECT_EQ(tilt.back(), 0) << "inside the dead zone";
}

TEST_F(VirtualPadTest, EveryPadPlugsInAndOutAndAnUnpluggedOneStopsTilting) {
    int first = plug();
    int second = plug();
    heard.clear();
    // Both pads are heard at once, with no need to choose one, and what they cause looks the same.
    tap(second, SDL_CONTROLLER_BUTTON_A);
    tap(first, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"began -2 136.0 1.0", "ended -2 136.0 1.0", "key back"}));

    button(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    SDL_JoystickSetVirtualAxis(pad(first), SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pump();
    run(16);
    // D-pad and full stick together still give half a g; they do not add up to a whole one.
    EXPECT_EQ(tilt.back(), 0.5);
    unplug(first);
    pump();
    // SDL sends no guarantee of a release for what was held, so the controls must drop it with the
    // pad. Eight events are enough for the 7.5 steps from 0.5 to level.
    run(16);
    EXPECT_EQ(tilt.back(), 0) << "the unplugged pad's D-pad and stick let go";

    heard.clear();
    tap(0, SDL_CONTROLLER_BUTTON_A); // the second pad, now the only one
    EXPECT_EQ(heard.size(), 2u) << "the other pad plays on";
}

} // namespace

namespace {

TEST_F(VirtualPadTest, TheStickStepsOncePerPushAndTheLastPadGoneInterrupts) {
    int index = plug();
    std::vector<std::string> pressed;
    auto* layer = engine::Layer::create();
    // The layer must be in the running scene, since the listener is tied to it.
    eng().getRunningScene()->addChild(layer);
    auto* pad = engine::PadListener::create();
    pad->onPressed = [&](engine::PadButton button) {
        pressed.emplace_back(engine::padButtonName(button));
        return true;
    };
    eng().input().add(pad, layer);
    auto stick = [&](SDL_GameControllerAxis axis, Sint16 at) {
        // The this-> is needed: the local listener named pad hides the method pad() in this
        // lambda.
        SDL_JoystickSetVirtualAxis(this->pad(index), axis, at);
        pump();
    };
    stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    stick(SDL_CONTROLLER_AXIS_LEFTX, 30000); // still pushed: no second step
    stick(SDL_CONTROLLER_AXIS_LEFTX, 15000); // between the step and the rest
    // Back to full without having been at rest. With one threshold instead of two, the dip to
    // 15000 could have counted as letting go, and this would be a second step.
    stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    stick(SDL_CONTROLLER_AXIS_LEFTX, 0); // at rest: the next push steps again
    // The lowest value a Sint16 holds, one further from 0 than the highest. It has to step like
    // any other push.
    stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, -32768); // SDL's y grows downward
    stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    // The stick is still held down at this point. The D-pad is reported all the same and under a
    // name of its own, "down" and not "stick-down".
    tap(index, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(pressed, (std::vector<std::string>{"stick-right", "stick-left", "stick-up",
                                                 "stick-down", "down"}));

    // Overrides what it must and counts the interruptions. Nothing passes app on to the controls;
    // creating it is enough for the calls to arrive.
    struct Interruptions : engine::Application {
        bool launch() override { return true; }
        void enterBackground() override {}
        void enterForeground() override {}
        void interrupted() override { ++count; }
        int count = 0;
    } app;
    int second = plug();
    // Of two pads the later one goes, so the first keeps its index and can still be unplugged by
    // it below.
    unplug(second);
    pump();
    EXPECT_EQ(app.count, 0) << "a pad is left";
    unplug(index);
    pump();
    EXPECT_EQ(app.count, 1) << "the last pad went";
}

} // namespace
