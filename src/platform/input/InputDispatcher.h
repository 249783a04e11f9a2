// Delivering touches, keys, tilts and physics contacts to the listeners of running nodes,
// top-drawn first.

#pragma once

#include "platform/input/InputObserver.h"
#include "platform/input/Listeners.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

class PhysicsWorld;
class Scene;

// Delivers input to the listeners bound to running nodes, top-drawn nodes first. Touches, keys
// and tilts are not delivered while it is disabled (the engine disables it during a fade);
// physics contacts always are, each only to the listeners in the scene whose world reports it.
class InputDispatcher {
public:
    InputDispatcher() = default;
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;
    ~InputDispatcher();

    // Binds listener to node; the dispatcher holds a reference until it is removed.
    void add(EventListener* listener, Node* node);
    void remove(EventListener* listener);
    void removeListenersFor(const Node* node);
    void removeAllOfKind(EventListener::Kind kind);
    std::size_t count(EventListener::Kind kind) const;
    void clear();

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyReleased(KeyCode key);
    void acceleration(const Acceleration& value);
    // The app goes to the background / comes back: the shared application hears it. Handed in
    // here, like the input around it, so that an observer hears it in its place.
    void enterBackground();
    void enterForeground();
    // A game controller's button went down. The pad listeners hear it first, top-drawn first
    // (a menu takes it to move its focus or press its focused item); a press none takes is the
    // phone's: A and the D-pad's up flap (a touch at the bottom centre of the visible area,
    // where no button stands), B, Back and Start are the back key, the rest do nothing (the
    // pad's tilt is the backend's). The device in use is the controller from then on.
    void padPressed(PadButton button);
    // A flap without aiming is a touch here, with this id: no button stands there.
    static constexpr int kFlapTouchId = -2;
    static Vec2 flapSpot();
    // The player's attention was called away for a moment: the last controller unplugged, or
    // the window lost the keyboard focus to another. The shared application hears it.
    void interrupt();
    // What the player last played with; backends set it as their input comes (a touch is the
    // phone's, unless the backend says otherwise). Touch until then.
    InputDevice deviceInUse() const { return device_; }
    void setDeviceInUse(InputDevice device) { device_ = device; }
    // Whether the touch id is down (began, not yet ended) as far as delivery goes.
    bool isTouchDown(int id) const;
    // Hears all of the above from now on, before any listener; null for none. Not owned: the
    // observer detaches itself before it goes.
    void setObserver(InputObserver* observer) { observer_ = observer; }
    InputObserver* observer() const { return observer_; }
    // Contact callbacks of a physics world, for the listeners of its scene. Begin returns false
    // when a listener rejects the pair.
    bool contactBegin(PhysicsContact& contact, const PhysicsWorld& reporter);
    void contactSeparate(PhysicsContact& contact, const PhysicsWorld& reporter);
    // How many times the listeners have been put in drawing order by a walk of the running
    // scenes: once per kind (and world) after each change of the tree or of the listeners,
    // not once per event.
    std::size_t orderWalks() const { return orderWalks_; }

private:
    struct Candidate {
        EventListener* listener;
        int drawIndex;
    };
    // The listeners of one kind (of the scene of world, when one is given) in the order they
    // hear, as it stood when the tree and the listeners were last as they are now. Not held:
    // valid while both versions stand.
    struct Order {
        EventListener::Kind kind;
        const PhysicsWorld* world;
        std::uint64_t treeVersion;
        std::uint64_t listenersVersion;
        std::vector<EventListener*> listeners;
    };
    // Fills into with the live listeners of one kind whose node runs in a running scene (only
    // the scene of world, when one is given), top-drawn first, each retained.
    void collect(EventListener::Kind kind, const PhysicsWorld* world,
                 std::vector<EventListener*>& into);
    const std::vector<EventListener*>& orderFor(EventListener::Kind kind,
                                                const PhysicsWorld* world);
    bool isCurrent(const Order& order) const;
    void walkForOrder(Order& order);
    void beginTouch(int id, Vec2 location);
    void endTouch(int id, Vec2 location, bool cancelled);
    void deliverKey(KeyCode key);
    // A's and the D-pad's flap, unheard by the observer (which heard the press).
    void flap();
    // Calls deliverTo(listener) for each live listener of kind whose node runs (in the scene of
    // world, when one is given), top-drawn first, until it returns true. Listeners removed
    // meanwhile are skipped, and dropped afterwards.
    template <class L, class F>
    void deliver(EventListener::Kind kind, F&& deliverTo, const PhysicsWorld* world = nullptr);
    void compact();
    Touch* findTouch(int id);

    std::vector<EventListener*> listeners_;
    std::uint64_t listenersVersion_ = 0; // changes whenever listeners_ does
    std::vector<Order> orders_;          // kept for their capacity; stale ones are reused
    std::vector<Candidate> candidates_;  // walkForOrder's list, kept for its capacity
    std::size_t orderWalks_ = 0;
    std::vector<Touch> touches_;
    std::deque<std::vector<EventListener*>>
        scratch_;                          // by depth of dispatch; a deque keeps them put
    std::vector<EventListener*> dropping_; // compact's list, kept for its capacity
    std::vector<TouchListener*> claimers_; // endTouch's list, kept for its capacity
    int dispatching_ = 0;
    bool enabled_ = true;
    InputDevice device_ = InputDevice::Touch;
    InputObserver* observer_ = nullptr;
};

} // namespace engine
