// The engine: the scene stack, the fixed frame, drawing, input delivery and the services
// every node reaches through it.

#pragma once

#include "platform/FileArrival.h"
#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/TextureCache.h"
#include "platform/TimerSet.h"
#include "platform/Vibration.h"
#include "platform/WindowMode.h"
#include "platform/actions/ActionRunner.h"
#include "platform/input/InputDispatcher.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioPlayer;
class Renderer;
class Scene;
class SettingsStore;
class View;

// The engine: the scene stack, the frame, and the services every node reaches through it.
//
// One frame (frame(), a fixed step of 1/60 s), in order: a fade under way advances (and ends);
// per-frame steps and timers run; actions run; the physics worlds of running scenes step (each
// moves its bodies and their nodes, then reports contacts to its own scene's listeners); scene
// changes asked for during the frame take effect; the release pool is drained. Drawing is separate
// (draw()), done by the backend when it needs a picture. Input is delivered between frames, through
// input().
//
// Scene changes asked for inside a callback take effect once that callback's entry point (the
// frame, or the input delivery) has returned, so no scene is exited under a running handler.
// Several changes asked for at once add up: only the scene that ends on top is entered.
//   runWithScene(s)     s: onEnter, onEnterTransitionDidFinish.
//   replaceScene(s, f)  with a fade of f seconds through black: at its start the old scene gets
//                       onExitTransitionDidStart and s gets onEnter (both run during the fade,
//                       input is not delivered); at its end the old scene gets onExit and
//                       cleanup and is released, and s gets onEnterTransitionDidFinish.
//                       Without a fade (f = 0) all of that happens at once.
//   pushScene(s)        the running scene: onExitTransitionDidStart, onExit (it is held: timers,
//                       actions, listeners and physics stand still); s: onEnter,
//                       onEnterTransitionDidFinish.
//   popScene()          the top scene: onExitTransitionDidStart, onExit, cleanup, released; the
//                       scene below: onEnter, onEnterTransitionDidFinish (it runs again).
// A scene taken off the stack without ever being on top again (popped, then replaced at once)
// gets cleanup and is released without running again.
class Engine {
public:
    static Engine& instance();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- the view ---------------------------------------------------------------------------
    View* getView() const { return view_.get(); }
    void setView(std::unique_ptr<View> view);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setDisplayStats(bool shown) { displayStats_ = shown; }
    bool isDisplayingStats() const { return displayStats_; }
    // The interval the backend paces frames to; the step itself is always kFrameStep.
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    double getFrameInterval() const { return frameInterval_; }
    static constexpr float kFrameStep = 1.0f / 60.0f;

    // --- scenes -----------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene, float fadeSeconds);
    void pushScene(Scene* scene);
    void popScene();
    // The scene on top of the stack (once changes under way have taken effect).
    Scene* getRunningScene() const;
    // The stack, bottom first, as it stands once a fade under way has ended.
    std::vector<Scene*> sceneStack() const;
    bool isInTransition() const { return static_cast<bool>(fadeIn_); }
    // The scene coming in while a fade runs (it has entered, its fade has not finished), or null.
    Scene* fadingInScene() const { return fadeIn_.get(); }
    // Calls fn for each scene that runs now: the top scene, and during a fade the one leaving.
    template <class F> void forEachRunningScene(F&& fn) const {
        if (fadeOut_) {
            fn(fadeOut_.get());
        }
        if (active_) {
            fn(active_.get());
        }
    }
    // Applies the scene changes asked for since the last call. Backends call it after every
    // input delivery; frame() calls it itself.
    void applySceneChanges();

    // --- the frame loop ---------------------------------------------------------------------
    void frame();
    // Draws what the screen shows now: the running scene and, during a fade, the black.
    void draw(Renderer& renderer);
    long frameCount() const { return frames_; }
    // Called at the end of every frame that ran, after all of its steps (a recorder keeps time
    // by it). One at a time; an empty function for none.
    void setFrameEndHandler(std::function<void()> handler) { frameEnd_ = std::move(handler); }
    // The background/foreground pair: while stopped, frame() does nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the application to end; the backend closes once the current entry point returns.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    void setPhysicsDebugDraw(bool on) { physicsDebugDraw_ = on; }
    bool isPhysicsDebugDraw() const { return physicsDebugDraw_; }

    // --- services ---------------------------------------------------------------------------
    TimerSet& timers() { return timers_; }
    ActionRunner& actions() { return actions_; }
    InputDispatcher& input() { return input_; }
    Vibration& vibration() { return vibration_; }
    // Sampled at the end of every frame, before the frame-end handler.
    FileArrival& fileArrival() { return fileArrival_; }
    WindowMode& windowMode() { return windowMode_; }
    // Lighter effects for a player who asks for less motion on the screen: no fireworks, a
    // third of the snow and rain drawn. Pictures only: what the effects simulate is the same.
    void setReducedMotion(bool on) { reducedMotion_ = on; }
    bool isReducedMotion() const { return reducedMotion_; }
    TextureCache& textures() { return textures_; }
    AudioPlayer& audio();
    SettingsStore& settings();
    void setAudio(std::unique_ptr<AudioPlayer> audio);
    void setSettings(std::unique_ptr<SettingsStore> settings);
    // The renderer of the backend, or null when nothing is ever drawn.
    Renderer* renderer() const { return renderer_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }

    // A node is going away: nothing may keep pointing at it.
    void forgetNode(Node* node);
    // Ends every scene and drops every service, leaving a fresh engine (shut-down and tests).
    void reset();

private:
    Engine();
    ~Engine();
    void finishFade();
    void enter(Scene* scene);
    void discard(Scene* scene);

    std::unique_ptr<View> view_;
    bool displayStats_ = false;
    static constexpr double kDefaultFrameInterval = 1.0 / 60.0;
    double frameInterval_ = kDefaultFrameInterval;
    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> active_;  // the scene entered on top
    RefPtr<Scene> fadeOut_; // during a fade: the scene leaving
    RefPtr<Scene> fadeIn_;  // during a fade: the scene coming
    float fadeDuration_ = 0;
    double fadeElapsed_ = 0;
    float requestedFade_ = 0;
    std::vector<RefPtr<Scene>> dropped_; // taken off the stack, not yet dealt with
    long frames_ = 0;
    std::function<void()> frameEnd_;
    bool animating_ = true;
    bool ended_ = false;
    bool physicsDebugDraw_ = false;
    bool reducedMotion_ = false;

    TimerSet timers_;
    ActionRunner actions_;
    InputDispatcher input_;
    Vibration vibration_;
    FileArrival fileArrival_;
    WindowMode windowMode_;
    TextureCache textures_;
    std::unique_ptr<AudioPlayer> audio_;
    std::unique_ptr<SettingsStore> settings_;
    Renderer* renderer_ = nullptr;
};

} // namespace engine
