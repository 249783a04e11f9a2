// The engine's frame, its scene changes and fades, and the services it hands out.

#include "platform/Engine.h"

#include "platform/AudioPlayer.h"
#include "platform/Log.h"
#include "platform/ReleasePool.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/View.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

namespace {
// Frames are summed in floating point: a fade of 1 s ends on frame 60.
constexpr double kEndSlack = 1e-6;
// Scene handlers that ask for yet another change while one is applied: enough for any real
// chain, and a stop for a scene that replaces itself on every entry.
constexpr int kMaxChainedChanges = 8;
} // namespace

Engine& Engine::instance() {
    // Never destroyed: nodes that live to the end of the process (the game's shared actors)
    // still reach the engine from their destructors.
    static Engine* engine = new Engine();
    return *engine;
}

// Defined here, where AudioPlayer, SettingsStore and View are complete types: the header only
// declares them, and the unique_ptr members need the full types to destroy what they own.
Engine::Engine() = default;
Engine::~Engine() = default;

void Engine::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
}

// Without a view the size is a fixed 272 by 480 with its origin at 0, 0, so layout code gets a
// usable area in runs that have no window.
Size Engine::getVisibleSize() const {
    return view_ != nullptr ? view_->visibleSize() : Size{272, 480};
}

Vec2 Engine::getVisibleOrigin() const {
    return view_ != nullptr ? view_->visibleOrigin() : Vec2{0, 0};
}

// Made on first use when none was set, as a player that opens no device. The reference lasts only
// until setAudio() or reset() replaces the player, so callers should ask again rather than keep
// it.
AudioPlayer& Engine::audio() {
    if (audio_ == nullptr) {
        audio_ = AudioPlayer::recorderOnly();
    }
    return *audio_;
}

SettingsStore& Engine::settings() {
    if (settings_ == nullptr) {
        settings_ = SettingsStore::inMemory();
    }
    return *settings_;
}

void Engine::setAudio(std::unique_ptr<AudioPlayer> audio) {
    audio_ = std::move(audio);
}
void Engine::setSettings(std::unique_ptr<SettingsStore> settings) {
    settings_ = std::move(settings);
}

// --- scenes ---------------------------------------------------------------------------------

void Engine::runWithScene(Scene* scene) {
    if (scene == nullptr) {
        Log::error("runWithScene: no scene");
        return;
    }
    // The whole old stack waits in dropped_, which keeps the scenes alive until
    // applySceneChanges() has exited the active one and cleaned up the rest.
    for (auto& old : stack_) {
        dropped_.push_back(old);
    }
    stack_.clear();
    stack_.emplace_back(scene);
    requestedFade_ = 0;
    // Applied before returning, whereas pushScene(), popScene() and a replaceScene() over an
    // existing stack only record the request.
    applySceneChanges();
}

// Only the top slot changes here; active_ still runs until the change is applied. With A active,
// replaceScene(B, 1) then replaceScene(C, 0) leaves C on top and A and B in dropped_: A exits, C
// enters without a fade because the last request decides, and B is cleaned up without ever
// entering.
void Engine::replaceScene(Scene* scene, float fadeSeconds) {
    if (scene == nullptr) {
        Log::error("replaceScene: no scene");
        return;
    }
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    dropped_.push_back(stack_.back());
    stack_.back() = scene;
    requestedFade_ = fadeSeconds;
}

void Engine::pushScene(Scene* scene) {
    if (scene == nullptr) {
        Log::error("pushScene: no scene");
        return;
    }
    stack_.emplace_back(scene);
    requestedFade_ = 0;
}

void Engine::popScene() {
    // The bottom scene cannot be popped, so this call never empties the stack.
    if (stack_.size() < 2) {
        Log::error("popScene: no scene below the running one; nothing popped");
        return;
    }
    dropped_.push_back(stack_.back());
    stack_.pop_back();
    requestedFade_ = 0;
}

// Reads the stack, not active_: between a request and its application this is a scene that has not
// been entered yet.
Scene* Engine::getRunningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

std::vector<Scene*> Engine::sceneStack() const {
    std::vector<Scene*> scenes;
    for (const auto& scene : stack_) {
        scenes.push_back(scene.get());
    }
    return scenes;
}

// Cleans a scene up only when nothing here still uses it. A scene covered by a push stays on the
// stack and keeps its state, and one fading out is left for finishFade(). fadeIn_ needs no test,
// since active_ holds the same scene during a fade.
void Engine::discard(Scene* scene) {
    bool onStack = std::any_of(stack_.begin(), stack_.end(),
                               [&](const RefPtr<Scene>& s) { return s.get() == scene; });
    if (!onStack && scene != active_.get() && scene != fadeOut_.get()) {
        scene->cleanup();
    }
}

void Engine::applySceneChanges() {
    // Called twice a frame and after every input: most calls find nothing asked for.
    if (getRunningScene() == active_.get() && dropped_.empty()) {
        return;
    }
    for (int chain = 0; chain < kMaxChainedChanges; ++chain) {
        Scene* top = getRunningScene();
        // Also ends the loop when requests cancel out: a push followed by a pop leaves the active
        // scene on top, so it is neither exited nor entered, and the pushed one is only discarded
        // below.
        if (top == active_.get()) {
            break;
        }
        if (fadeIn_) {
            finishFade(); // a change during a fade: the fade ends at once
        }
        RefPtr<Scene> old = active_;
        float fade = requestedFade_;
        // Cleared before any handler runs, so that a fade requested by a handler belongs to the
        // next pass and is not wiped.
        requestedFade_ = 0;
        if (old && top != nullptr && fade > 0) {
            old->onExitTransitionDidStart();
            fadeOut_ = old;
            fadeIn_ = top;
            // The incoming scene is active from the start of the fade; its
            // onEnterTransitionDidFinish() waits for finishFade().
            active_ = top;
            fadeDuration_ = fade;
            fadeElapsed_ = 0;
            input_.setEnabled(false);
            top->onEnter();
        } else {
            if (old) {
                old->onExitTransitionDidStart();
                old->onExit();
                // Must come before discard(), which leaves the active scene alone. The local
                // reference keeps the old scene alive meanwhile.
                active_.reset(nullptr);
                discard(old.get());
                // Cleaned up now, before the next scene enters: not again below.
                std::erase_if(dropped_,
                              [&](const RefPtr<Scene>& s) { return s.get() == old.get(); });
            }
            active_ = top;
            if (top != nullptr) {
                top->onEnter();
                top->onEnterTransitionDidFinish();
            }
        }
    }
    std::vector<RefPtr<Scene>> dropped;
    // Swapped out first: a cleanup handler that asks for another change appends to the emptied
    // dropped_, not to the list being walked.
    dropped.swap(dropped_);
    for (auto& scene : dropped) {
        discard(scene.get());
    }
}

void Engine::finishFade() {
    RefPtr<Scene> out = fadeOut_;
    RefPtr<Scene> in = fadeIn_;
    // The members are cleared before the callbacks: discard() would otherwise skip the leaving
    // scene, and handlers would still see a transition under way.
    fadeOut_.reset(nullptr);
    fadeIn_.reset(nullptr);
    input_.setEnabled(true);
    out->onExit();
    discard(out.get());
    in->onEnterTransitionDidFinish();
}

// --- the frame ------------------------------------------------------------------------------

void Engine::frame() {
    // A stopped or ended engine does not count the frame or call the frame-end handler either.
    if (ended_ || !animating_) {
        return;
    }
    applySceneChanges();
    ++frames_;
    if (fadeIn_) {
        // A fade started by the call above advances in this same frame; one started at the end of
        // a frame first advances in the next.
        fadeElapsed_ += kFrameStep;
        if (fadeElapsed_ + kEndSlack >= fadeDuration_) {
            finishFade();
        }
    }
    timers_.tick(kFrameStep);
    actions_.tick(kFrameStep);
    // Held by reference for both steps, because a contact handler may change scenes and drop the
    // engine's own references.
    RefPtr<Scene> leaving = fadeOut_;
    RefPtr<Scene> top = active_;
    if (leaving) {
        leaving->stepPhysics(kFrameStep);
    }
    if (top) {
        top->stepPhysics(kFrameStep);
    }
    applySceneChanges();
    ReleasePool::instance().drain();
    fileArrival_.sample();
    if (frameEnd_) {
        frameEnd_();
    }
}

void Engine::draw(Renderer& renderer) {
    renderer.clear({0, 0, 0});
    Transform identity;
    Size visible = getVisibleSize();
    Rect screen{getVisibleOrigin(), visible};
    if (fadeIn_) {
        double t = fadeDuration_ > 0 ? fadeElapsed_ / fadeDuration_ : 1.0;
        Scene* shown = t < 0.5 ? fadeOut_.get() : fadeIn_.get();
        shown->visit(renderer, identity, 1.0f);
        // Black rises to full at the midpoint, where the scenes swap unseen, then falls. In a 1 s
        // fade, 0.25 s shows the old scene under half black and 0.75 s the new one under half
        // black.
        float black = static_cast<float>(t < 0.5 ? t * 2 : (1 - t) * 2);
        renderer.fillRect(screen, {0, 0, 0}, std::clamp(black, 0.0f, 1.0f));
        return;
    }
    if (active_) {
        active_->visit(renderer, identity, 1.0f);
        if (physicsDebugDraw_ && active_->getPhysicsWorld() != nullptr) {
            active_->getPhysicsWorld()->debugDraw(renderer);
        }
    }
}

void Engine::forgetNode(Node* node) {
    timers_.removeAllFor(node);
    actions_.removeAllFor(node);
    input_.removeListenersFor(node);
}

void Engine::reset() {
    // Every scene is gathered before the members are cleared, so all stay alive through their exit
    // handlers. The active scene is usually listed twice, from the stack and from active_, so
    // cleanup() has to bear a second call.
    std::vector<RefPtr<Scene>> scenes(stack_.begin(), stack_.end());
    for (const auto& extra : {active_, fadeOut_}) {
        if (extra) {
            scenes.push_back(extra);
        }
    }
    for (auto& scene : dropped_) {
        scenes.push_back(scene);
    }
    stack_.clear();
    dropped_.clear();
    active_.reset(nullptr);
    fadeOut_.reset(nullptr);
    fadeIn_.reset(nullptr);
    for (auto& scene : scenes) {
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
    }
    scenes.clear();
    ReleasePool::instance().drain();
    // The scenes' clean-up reaches only their own nodes; one held elsewhere keeps its timers.
    timers_.clear();
    actions_.clear();
    input_.clear();
    input_.setEnabled(true);
    textures_.clear();
    // The next audio() or settings() call builds a fresh recorder or in-memory store.
    audio_.reset();
    settings_.reset();
    vibration_.setMotor(nullptr);
    vibration_.takeRecord();
    fileArrival_.setSource(nullptr);
    windowMode_.setWindow(nullptr);
    windowMode_.setChangeHandler(nullptr);
    reducedMotion_ = false;
    input_.setDeviceInUse(InputDevice::Touch);
    view_.reset();
    renderer_ = nullptr;
    frameEnd_ = nullptr;
    frames_ = 0;
    animating_ = true;
    ended_ = false;
    requestedFade_ = 0;
    fadeDuration_ = 0;
    fadeElapsed_ = 0;
    frameInterval_ = kDefaultFrameInterval;
    physicsDebugDraw_ = false;
    displayStats_ = false;
}

} // namespace engine
