// Binding listeners to nodes and delivering input to them in drawing order.

#include "platform/input/InputDispatcher.h"

#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Scene.h"

#include <algorithm>

namespace engine {

// Hands touches, key releases, tilt values, pad presses and physics contacts to listeners bound to
// nodes. Device input goes to the observer first, if there is one, then through deliver while
// input is enabled; contacts go straight to deliver. That takes the listeners in the order
// orderFor keeps and stops when a handler's answer asks for it. Handlers may change the listeners
// or send more input meanwhile, so removal only sets removed_, and compact drops the marked ones
// once dispatching_ is back to 0.
InputDispatcher::~InputDispatcher() {
    clear();
}

// Holds a reference to the listener until compact releases it. One that already has a node is
// ignored, and so is one removed during a dispatch that is still running: it keeps its node until
// compact gets to it.
void InputDispatcher::add(EventListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr || listener->node_ != nullptr) {
        return;
    }
    listener->retain();
    listener->node_ = node;
    listener->removed_ = false;
    listeners_.push_back(listener);
    ++listenersVersion_;
}

// The argument is only compared, not followed, so null or a listener that is not bound here
// matches nothing.
void InputDispatcher::remove(EventListener* listener) {
    for (EventListener* each : listeners_) {
        if (each == listener) {
            each->removed_ = true;
        }
    }
    compact();
}

void InputDispatcher::removeListenersFor(const Node* node) {
    for (EventListener* each : listeners_) {
        if (each->node_ == node) {
            each->removed_ = true;
        }
    }
    compact();
}

void InputDispatcher::removeAllOfKind(EventListener::Kind kind) {
    for (EventListener* each : listeners_) {
        if (each->kind() == kind) {
            each->removed_ = true;
        }
    }
    compact();
}

// Marked listeners can still be in the list during a dispatch, so they are left out of the count.
std::size_t InputDispatcher::count(EventListener::Kind kind) const {
    return static_cast<std::size_t>(
        std::count_if(listeners_.begin(), listeners_.end(),
                      [&](auto* l) { return !l->removed_ && l->kind() == kind; }));
}

void InputDispatcher::clear() {
    for (EventListener* each : listeners_) {
        each->removed_ = true;
    }
    compact();
}

void InputDispatcher::compact() {
    if (dispatching_ > 0) {
        return; // removed listeners are skipped until the dispatch that is under way ends
    }
    for (EventListener* listener : listeners_) {
        if (listener->removed_) {
            dropping_.push_back(listener);
        }
    }
    if (dropping_.empty()) {
        return;
    }
    std::erase_if(listeners_, [](const EventListener* l) { return l->removed_; });
    // Raised before the releases below: the kept orders hold plain pointers, and must count as out
    // of date before a listener can be freed.
    ++listenersVersion_;
    // Dropping a listener may free what its callbacks hold, and that may remove listeners in
    // turn: those wait for the next compact.
    ++dispatching_;
    for (EventListener* listener : dropping_) {
        listener->node_ = nullptr;
        listener->release();
    }
    --dispatching_;
    dropping_.clear();
}

bool InputDispatcher::isCurrent(const Order& order) const {
    return order.treeVersion == Node::treeVersion() && order.listenersVersion == listenersVersion_;
}

// Gives the listeners of one kind, top-drawn first, and walks the scenes again only when the node
// tree or the listener list has changed. A later call may rewrite the result, so collect copies it
// before handlers run.
const std::vector<EventListener*>& InputDispatcher::orderFor(EventListener::Kind kind,
                                                             const PhysicsWorld* world) {
    Order* found = nullptr;
    Order* stale = nullptr;
    for (Order& order : orders_) {
        if (order.kind == kind && order.world == world) {
            found = &order;
            break;
        }
        if (stale == nullptr && !isCurrent(order)) {
            stale = &order;
        }
    }
    if (found == nullptr) {
        // A world's order outlives its world only until the tree changes: then it is reused.
        found = stale != nullptr ? stale : &orders_.emplace_back();
        found->kind = kind;
        found->world = world;
        // The complement always differs from the current version, so the check below is sure to
        // fill a new or reused order.
        found->treeVersion = ~Node::treeVersion();
    }
    if (!isCurrent(*found)) {
        walkForOrder(*found);
    }
    return found->listeners;
}

// Takes both versions first, then picks the listeners whose nodes are running and sorts them by
// where the walk meets those nodes.
void InputDispatcher::walkForOrder(Order& order) {
    ++orderWalks_;
    order.treeVersion = Node::treeVersion();
    order.listenersVersion = listenersVersion_;
    order.listeners.clear();
    std::vector<Candidate>& into = candidates_;
    into.clear();
    for (EventListener* listener : listeners_) {
        if (!listener->removed_ && listener->kind() == order.kind && listener->node_->isRunning()) {
            // -1 means not met yet. A node that the walk does not reach keeps it, and its listener
            // is dropped before the sort.
            into.push_back({listener, -1});
        }
    }
    if (into.empty()) {
        return;
    }
    // Where each listener's node is drawn: listeners are few, so a walk over the running
    // scenes that compares each node with them is cheaper than an index of every node.
    int next = 0;
    Engine::instance().forEachRunningScene([&](Scene* scene) {
        // With a world given, only the scene that owns it is walked, so a contact does not reach
        // listeners in another scene. Null takes in the running scenes whatever their world.
        if (order.world != nullptr && scene->getPhysicsWorld() != order.world) {
            return;
        }
        scene->forEachInDrawingOrder([&](Node* node) {
            for (Candidate& candidate : into) {
                if (candidate.listener->node_ == node) {
                    candidate.drawIndex = next;
                }
            }
            ++next;
        });
    });
    std::erase_if(into, [](const Candidate& c) { return c.drawIndex < 0; });
    // Top-drawn first; listeners of one node in the order they were added. An insertion sort:
    // as stable as std::stable_sort, without the buffer that one allocates, and as quick for
    // the handful of listeners there are.
    for (std::size_t i = 1; i < into.size(); ++i) {
        Candidate moving = into[i];
        std::size_t j = i;
        for (; j > 0 && into[j - 1].drawIndex < moving.drawIndex; --j) {
            into[j] = into[j - 1];
        }
        into[j] = moving;
    }
    for (const Candidate& candidate : into) {
        order.listeners.push_back(candidate.listener);
    }
}

void InputDispatcher::collect(EventListener::Kind kind, const PhysicsWorld* world,
                              std::vector<EventListener*>& into) {
    const std::vector<EventListener*>& order = orderFor(kind, world);
    into.assign(order.begin(), order.end());
    for (EventListener* listener : into) {
        listener->retain();
    }
}

// Calls deliverTo on the listeners in order until one call returns true. L must be the class that
// belongs to kind, as the cast is unchecked. A listener added by a handler is not in this copy and
// hears only later events.
template <class L, class F>
void InputDispatcher::deliver(EventListener::Kind kind, F&& deliverTo, const PhysicsWorld* world) {
    // One list per depth of dispatch (a handler may cause another), kept from call to call.
    if (scratch_.size() <= static_cast<std::size_t>(dispatching_)) {
        scratch_.emplace_back();
    }
    std::vector<EventListener*>& list = scratch_[static_cast<std::size_t>(dispatching_)];
    collect(kind, world, list); // each held by a reference
    ++dispatching_;
    for (EventListener* each : list) {
        // An earlier handler may have removed this listener or stopped its node since the list was
        // made. The mark is tested first, so the node of a removed listener is not touched.
        if (!each->removed_ && each->node_->isRunning() && deliverTo(static_cast<L*>(each))) {
            break;
        }
    }
    --dispatching_;
    for (EventListener* each : list) {
        each->release();
    }
    list.clear();
    // Drops what handlers removed. In a nested delivery it returns at once, and the outermost one
    // does the work.
    compact();
}

Touch* InputDispatcher::findTouch(int id) {
    for (Touch& touch : touches_) {
        if (touch.id == id) {
            return &touch;
        }
    }
    return nullptr;
}

bool InputDispatcher::isTouchDown(int id) const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [&](const Touch& t) { return t.id == id; });
}

void InputDispatcher::touchBegan(int id, Vec2 location) {
    if (observer_ != nullptr) {
        observer_->touchBegan(id, location);
    }
    beginTouch(id, location);
}

// Shared by real touches and flap, and does not tell the observer. While input is disabled no
// record is made, so later moves and the end of that touch reach no listener, even if input is
// enabled in between.
void InputDispatcher::beginTouch(int id, Vec2 location) {
    if (!enabled_) {
        return;
    }
    // A touch that begins again under an id still down replaces the old record, so an id has one
    // record at most.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [&](const Touch& t) { return t.id == id; }),
                   touches_.end());
    touches_.push_back(Touch{id, location, location, location});
    // A copy, because a handler may begin or end touches and so change touches_ while this one is
    // delivered.
    Touch touch = touches_.back();
    deliver<TouchListener>(EventListener::Kind::Touch, [&](TouchListener* listener) {
        if (!listener->onBegan || !listener->onBegan(touch)) {
            return false;
        }
        // Only a listener that accepted the beginning hears the moves and the end. Claiming does
        // not stop the touch: listeners drawn below are still asked unless swallowTouches is set.
        listener->claimed_.push_back(id);
        return listener->swallowTouches;
    });
}

void InputDispatcher::touchMoved(int id, Vec2 location) {
    if (observer_ != nullptr) {
        observer_->touchMoved(id, location);
    }
    Touch* record = findTouch(id);
    if (!enabled_ || record == nullptr) {
        return;
    }
    // A touch at (10, 20) that moves to (15, 20) reports (10, 20) as its previous location; the
    // next move reports (15, 20).
    record->previousLocation = record->location;
    record->location = location;
    Touch touch = *record;
    deliver<TouchListener>(EventListener::Kind::Touch, [&](TouchListener* listener) {
        const auto& claimed = listener->claimed_;
        if (listener->onMoved && std::find(claimed.begin(), claimed.end(), id) != claimed.end()) {
            listener->onMoved(touch);
        }
        // Several listeners may have claimed the same touch, so a move is never swallowed.
        return false;
    });
}

void InputDispatcher::touchEnded(int id, Vec2 location) {
    if (observer_ != nullptr) {
        observer_->touchEnded(id, location);
    }
    endTouch(id, location, false);
}
void InputDispatcher::touchCancelled(int id, Vec2 location) {
    if (observer_ != nullptr) {
        observer_->touchCancelled(id, location);
    }
    endTouch(id, location, true);
}

// Removes the record, takes the id out of the claims, and only then calls handlers, so a handler
// that begins a touch with the same id starts afresh. An id without a record is ignored, which
// makes a second end harmless.
void InputDispatcher::endTouch(int id, Vec2 location, bool cancelled) {
    Touch* record = findTouch(id);
    if (record == nullptr) {
        return;
    }
    record->previousLocation = record->location;
    record->location = location;
    Touch touch = *record;
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [&](const Touch& t) { return t.id == id; }),
                   touches_.end());
    // Claims end even while input is disabled, so no listener waits for an end that never comes.
    // The list borrows the room of the one kept from last time (a handler that ends another
    // touch meanwhile gets one of its own).
    std::vector<TouchListener*> claimers;
    claimers.swap(claimers_);
    auto keepRoom = [&] {
        claimers.clear();
        claimers_.swap(claimers);
    };
    for (EventListener* each : listeners_) {
        if (each->kind() != EventListener::Kind::Touch) {
            continue;
        }
        auto* listener = static_cast<TouchListener*>(each);
        auto& claimed = listener->claimed_;
        auto found = std::find(claimed.begin(), claimed.end(), id);
        if (found != claimed.end()) {
            claimed.erase(found);
            // The claim is gone by now either way; a listener that is removed or not running just
            // does not hear of the end.
            if (!listener->removed_ && listener->node_->isRunning()) {
                claimers.push_back(listener);
            }
        }
    }
    if (!enabled_) {
        keepRoom();
        return;
    }
    deliver<TouchListener>(EventListener::Kind::Touch, [&](TouchListener* listener) {
        // The claims are already erased, so the list gathered above tells who is to hear. Going
        // through deliver keeps the drawing order and holds the listeners while they are called.
        if (std::find(claimers.begin(), claimers.end(), listener) != claimers.end()) {
            const auto& callback = cancelled ? listener->onCancelled : listener->onEnded;
            if (callback) {
                callback(touch);
            }
        }
        return false;
    });
    keepRoom();
}

void InputDispatcher::keyReleased(KeyCode key) {
    if (observer_ != nullptr) {
        observer_->keyReleased(key);
    }
    deliverKey(key);
}

// Kept apart from keyReleased so that a pad button standing in for the back key does not reach the
// observer as a second input.
void InputDispatcher::deliverKey(KeyCode key) {
    if (enabled_) {
        deliver<KeyListener>(EventListener::Kind::Key, [&](KeyListener* listener) {
            if (listener->onReleased) {
                listener->onReleased(key);
            }
            return false;
        });
    }
}

void InputDispatcher::acceleration(const Acceleration& value) {
    if (observer_ != nullptr) {
        observer_->acceleration(value);
    }
    if (enabled_) {
        deliver<AccelerometerListener>(EventListener::Kind::Accelerometer,
                                       [&](AccelerometerListener* listener) {
                                           if (listener->onAcceleration) {
                                               listener->onAcceleration(value);
                                           }
                                           return false;
                                       });
    }
}

// Pad listeners get the press first, and the first to return true takes it. A press nobody takes
// becomes a flap (A, Up) or the back key (B, Back, Start); other buttons then do nothing.
void InputDispatcher::padPressed(PadButton button) {
    if (observer_ != nullptr) {
        observer_->padPressed(button);
    }
    if (!enabled_) {
        return;
    }
    bool taken = false;
    deliver<PadListener>(EventListener::Kind::Pad, [&](PadListener* listener) {
        // A listener without a handler counts as not taking the press, and the next one is asked.
        taken = listener->onPressed && listener->onPressed(button);
        return taken;
    });
    // Set after the delivery: a menu tells by it whether its focus was on show before this press.
    device_ = InputDevice::Controller;
    if (taken) {
        return;
    }
    switch (button) {
    case PadButton::A:
    case PadButton::Up:
        flap();
        break;
    case PadButton::B:
    case PadButton::Back:
    case PadButton::Start:
        deliverKey(KeyCode::Back);
        break;
    default:
        break;
    }
}

// The middle of the visible area's bottom edge, one unit up: with origin (0, 0) and a width of 272
// that is (136, 1).
Vec2 InputDispatcher::flapSpot() {
    Engine& engine = Engine::instance();
    Vec2 origin = engine.getVisibleOrigin();
    return {origin.x + engine.getVisibleSize().width / 2, origin.y + 1};
}

// A whole touch in one call, begun and ended at the same spot under an id of its own. It skips
// touchBegan and touchEnded because the observer has already been told of the pad press.
void InputDispatcher::flap() {
    Vec2 at = flapSpot();
    beginTouch(kFlapTouchId, at);
    endTouch(kFlapTouchId, at, false);
}

// This and the two background notices go to the application, not to listeners, and pass even while
// input is disabled. With no application, only the observer hears them.
void InputDispatcher::interrupt() {
    if (observer_ != nullptr) {
        observer_->interrupted();
    }
    if (Application* app = Application::shared()) {
        app->interrupted();
    }
}

void InputDispatcher::enterBackground() {
    if (observer_ != nullptr) {
        observer_->enteredBackground();
    }
    if (Application* app = Application::shared()) {
        app->enterBackground();
    }
}

void InputDispatcher::enterForeground() {
    if (observer_ != nullptr) {
        observer_->enteredForeground();
    }
    if (Application* app = Application::shared()) {
        app->enterForeground();
    }
}

// Tells whether the two bodies may collide: true unless a listener's onBegin returns false, and so
// true when there are no listeners. Contacts do not depend on enabled_.
bool InputDispatcher::contactBegin(PhysicsContact& contact, const PhysicsWorld& reporter) {
    bool collide = true;
    deliver<ContactListener>(
        EventListener::Kind::Contact,
        [&](ContactListener* listener) {
            if (listener->onBegin) {
                // The handler stands before collide, so it is called even after an earlier
                // refusal. Answers of true, false, true give false, with all three listeners told.
                collide = listener->onBegin(contact) && collide;
            }
            return false;
        },
        &reporter);
    return collide;
}

void InputDispatcher::contactSeparate(PhysicsContact& contact, const PhysicsWorld& reporter) {
    deliver<ContactListener>(
        EventListener::Kind::Contact,
        [&](ContactListener* listener) {
            // A separation has no answer to combine, so the handlers are simply called in turn for
            // the reporting world's scene.
            if (listener->onSeparate) {
                listener->onSeparate(contact);
            }
            return false;
        },
        &reporter);
}

} // namespace engine
