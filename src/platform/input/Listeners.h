// The listeners a node binds for touches, keys, tilts and physics contacts.

#pragma once

#include "platform/Ref.h"
#include "platform/input/InputEvents.h"

#include <functional>
#include <vector>

namespace engine {

class Node;
class PhysicsContact;

// A listener is bound to one node and hears only while that node runs. Listeners of nodes
// drawn on top hear first.
class EventListener : public Ref {
public:
    enum class Kind { Touch, Key, Accelerometer, Contact, Pad };
    Kind kind() const { return kind_; }
    Node* node() const { return node_; }
    // Bound to a node and not removed since.
    bool isRegistered() const { return node_ != nullptr && !removed_; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class InputDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    bool removed_ = false;
};

// Hears every touch, several at once (each with its own id). A began callback that returns true
// claims that touch: the listener then hears its moves and its end. A listener may hold several
// claims at a time. A swallowing listener that claims a touch keeps it from the listeners below.
class TouchListener : public EventListener {
public:
    static TouchListener* create() { return createObject<TouchListener>(); }
    bool init() { return true; }
    TouchListener() : EventListener(Kind::Touch) {}

    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallowTouches = false;

private:
    friend class InputDispatcher;
    std::vector<int> claimed_;
};

class KeyListener : public EventListener {
public:
    static KeyListener* create() { return createObject<KeyListener>(); }
    bool init() { return true; }
    KeyListener() : EventListener(Kind::Key) {}

    std::function<void(KeyCode)> onReleased;
};

class AccelerometerListener : public EventListener {
public:
    static AccelerometerListener* create() { return createObject<AccelerometerListener>(); }
    bool init() { return true; }
    AccelerometerListener() : EventListener(Kind::Accelerometer) {}

    std::function<void(const Acceleration&)> onAcceleration;
};

// A game controller's presses. onPressed returns true when it took the press: the listeners
// below do not hear it, and the engine does nothing else with it (see InputDispatcher).
class PadListener : public EventListener {
public:
    static PadListener* create() { return createObject<PadListener>(); }
    bool init() { return true; }
    PadListener() : EventListener(Kind::Pad) {}

    std::function<bool(PadButton)> onPressed;
};

// Physics contacts reported by the world of the bound node's scene, and no other's (during a
// fade two worlds step). onBegin returns whether the pair collides. Inside both callbacks every
// node of that world stands where its body is at the moment of the report.
class ContactListener : public EventListener {
public:
    static ContactListener* create() { return createObject<ContactListener>(); }
    bool init() { return true; }
    ContactListener() : EventListener(Kind::Contact) {}

    std::function<bool(PhysicsContact&)> onBegin;
    std::function<void(PhysicsContact&)> onSeparate;
};

} // namespace engine
