// The scene-graph node: children, life cycle walk, transforms, timers, actions, physics body,
// drawing and its description in the state report.

#include "platform/Node.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Misuse.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/actions/Action.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

// Keeps a tree of reference-counted nodes in drawing order and passes each change on to what
// depends on it: the physics world, the life-cycle handlers and the kept world transforms.
// addChild links a child completely (reference, parent, place among its siblings, physics world)
// before its enter handlers run; detachChild runs the exit handlers first and gives up the
// reference last. Positions pass both ways between a node and its body, converted through the
// parent's world transform. Timers, actions and listeners are held by the Engine under the node's
// pointer, and cleanup removes them there for the whole subtree.
Node::~Node() {
    // A node can die without clean-up (its last owner let go); nothing may keep pointing at it.
    Engine::instance().forgetNode(this);
    if (!children_.empty()) {
        treeChanged();
    }
    for (Node* child : children_) {
        // A child with another owner outlives this node, so its link upward is cut here; release
        // comes last because it may delete the child.
        child->parent_ = nullptr;
        child->transformChanged();
        child->release();
    }
    // leaveWorld walks children_, and those nodes may be deleted by now, so the list must be empty
    // before it is called.
    children_.clear();
    if (body_ != nullptr) {
        leaveWorld();
        body_->setNode(nullptr);
        body_->release();
    }
}

void Node::setPosition(Vec2 position) {
    position_ = position;
    transformChanged();
    if (body_ != nullptr) {
        // The body lives in world coordinates, the node in its parent's. Under a root parent at
        // (100, 50) with scale 2 and anchor (0, 0), position (10, 5) puts the body at (120, 60).
        body_->setPosition(parent_ != nullptr ? parent_->convertToWorldSpace(position) : position);
    }
}

// Turns setPosition's mapping round: with the same parent, world (120, 60) gives (10, 5). On an
// axis where the parent's world scale is 0 there is no inverse, and the position becomes 0.
void Node::setPositionFromBody(Vec2 worldPosition) {
    position_ = parent_ != nullptr ? parent_->convertToNodeSpace(worldPosition) : worldPosition;
    transformChanged();
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformChanged();
}

// A new z places the node after the siblings that already have it; an unchanged z returns early,
// so the node keeps its place among equals. The parent's reference stays as it is, so nothing is
// retained or released.
void Node::setLocalZOrder(int z) {
    if (z == zOrder_) {
        return;
    }
    zOrder_ = z;
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent_->insertChildInOrder(this);
    }
}

// The offset is chosen so that the anchor point lands on the position. Size 100 by 40, anchor
// (0.5, 0.5), scale 2 and position (200, 100) give offset (100, 60), and the local centre (50, 20)
// maps to (200, 100).
Transform Node::nodeToParentTransform() const {
    float anchorX = ignoreAnchor_ ? 0 : anchor_.x * contentSize_.width;
    float anchorY = ignoreAnchor_ ? 0 : anchor_.y * contentSize_.height;
    return {scaleX_, scaleY_, position_.x - scaleX_ * anchorX, position_.y - scaleY_ * anchorY};
}

Transform Node::nodeToWorldTransform() const {
    // transformVersion_ starts at 1 and only grows, so the 0 left by transformChanged never
    // matches. An ancestor with children raises the shared counter when it changes, which is why
    // one comparison is enough and the chain need not be walked.
    if (worldVersion_ == transformVersion_) {
        return worldTransform_;
    }
    // Composed from this node up, always in this order: a kept one is the very same floats.
    Transform transform = nodeToParentTransform();
    for (const Node* node = parent_; node != nullptr; node = node->parent_) {
        transform = node->nodeToParentTransform().then(transform);
    }
    worldTransform_ = transform;
    worldVersion_ = transformVersion_;
    return transform;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().apply(Rect{{0, 0}, contentSize_});
}

bool Node::isShownWithAncestors() const {
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        if (!node->visible_) {
            return false;
        }
    }
    return true;
}

// --- tree -----------------------------------------------------------------------------------

void Node::insertChildInOrder(Node* child) {
    // upper_bound finds the place after all equal z-orders: adding z 0 to -1, 0, 0, 3 inserts
    // before the 3. The list must already be sorted and the child's zOrder_ set.
    auto after = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                                  [](int z, const Node* other) { return z < other->zOrder_; });
    children_.insert(after, child);
    treeChanged();
}

void Node::addChild(Node* child, int z, int tag) {
    if (child == nullptr || child->parent_ != nullptr) {
        misuse::report(child == nullptr ? "addChild: no child given; nothing added"
                                        : "addChild: the node already has a parent; not added",
                       "Add a node once; to move it, retain it, removeFromParent, then add it.");
        return;
    }
    child->retain();
    child->cleanedUp_ = false;
    child->parent_ = this;
    child->transformChanged();
    child->zOrder_ = z;
    child->tag_ = tag;
    insertChildInOrder(child);
    // The bodies of the child's whole subtree join before onEnter, so enter handlers already find
    // them in the world.
    if (Scene* scene = getScene(); scene != nullptr && scene->getPhysicsWorld() != nullptr) {
        child->joinWorld(scene->getPhysicsWorld());
    }
    // Under a parent that is not running the child is only linked; the parent's own onEnter walk
    // enters it later.
    if (running_) {
        child->onEnter();
        // In a scene that is fading in, the child finishes entering with the scene.
        Scene* fadingIn = Engine::instance().fadingInScene();
        if (fadingIn == nullptr || getScene() != fadingIn) {
            child->onEnterTransitionDidFinish();
        }
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

// The root of the tree decides, and it may be this node itself. The cast gives null when the root
// is not a Scene, as in a subtree that has not been added to one yet.
Scene* Node::getScene() {
    Node* node = this;
    while (node->parent_ != nullptr) {
        node = node->parent_;
    }
    return dynamic_cast<Scene*>(node);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_ != nullptr) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    children_.erase(std::find(children_.begin(), children_.end(), child));
    treeChanged();
    detachChild(child, cleanup);
}

// The caller has already taken the child out of children_; the reference that list held is
// released here, last, since it may delete the child. Exit handlers run while parent_ is still
// set, so they can reach the parent. A child that is not running skips them but is still cleaned
// up if asked.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    child->leaveWorld();
    child->parent_ = nullptr;
    child->transformChanged();
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> old;
    // With the list swapped out, handlers see a node without children, and a child they add goes
    // into the new list and stays.
    old.swap(children_);
    treeChanged();
    for (Node* child : old) {
        detachChild(child, cleanup);
    }
}

// Bodies that already have a world are skipped, so a second call on a partly joined subtree, as
// setPhysicsBody makes, adds only what is missing.
void Node::joinWorld(PhysicsWorld* world) {
    if (body_ != nullptr && body_->getWorld() == nullptr) {
        // The same point setPosition and setPositionFromBody use.
        body_->setPosition(parent_ != nullptr ? parent_->convertToWorldSpace(position_)
                                              : position_);
        world->addBody(body_);
    }
    for (Node* child : children_) {
        child->joinWorld(world);
    }
}

void Node::leaveWorld() {
    if (body_ != nullptr && body_->getWorld() != nullptr) {
        body_->getWorld()->removeBody(body_);
    }
    for (Node* child : children_) {
        child->leaveWorld();
    }
}

void Node::setPhysicsBody(PhysicsBody* body) {
    // Has to come before the ownership check: the node's present body has a node, this one, and
    // would be reported as another's.
    if (body_ == body) {
        return;
    }
    // A refused body returns before anything is changed, so the node keeps the one it had.
    if (body != nullptr && body->getNode() != nullptr) {
        misuse::report("setPhysicsBody: the body belongs to another node; not attached",
                       "Give each node a body of its own (PhysicsBody::create).");
        return;
    }
    if (body != nullptr) {
        body->retain();
    }
    if (body_ != nullptr) {
        if (body_->getWorld() != nullptr) {
            body_->getWorld()->removeBody(body_);
        }
        body_->setNode(nullptr);
        body_->release();
    }
    body_ = body;
    if (body_ == nullptr) {
        return;
    }
    body_->setNode(this);
    // joinWorld also places the body. Without a physics world it is only placed here, and is
    // placed afresh when the node joins one.
    if (Scene* scene = getScene(); scene != nullptr && scene->getPhysicsWorld() != nullptr) {
        joinWorld(scene->getPhysicsWorld());
    } else {
        body_->setPosition(parent_ != nullptr ? parent_->convertToWorldSpace(position_)
                                              : position_);
    }
}

// --- life cycle -----------------------------------------------------------------------------

namespace {
// The children of the walks under way, each held by a reference; one list for all depths, kept
// for its capacity. Never destroyed: nodes that live to the end of the process may still walk.
std::vector<Node*>& walkedChildren() {
    static auto* children = new std::vector<Node*>();
    return *children;
}
} // namespace

template <class F> void Node::forEachChildOfNow(F&& fn) {
    if (children_.empty()) {
        return;
    }
    std::vector<Node*>& walked = walkedChildren();
    // An outer walk over 3 children holds entries 0 to 2; a walk started by its fn gets base 3 and
    // shrinks the list back to 3. Indexes are used because a nested push_back may move the
    // storage.
    const std::size_t base = walked.size();
    for (Node* child : children_) {
        child->retain();
        walked.push_back(child);
    }
    // Walks that fn starts push above end and take theirs off again: indexes below stay put.
    const std::size_t end = walked.size();
    for (std::size_t i = base; i < end; ++i) {
        // An earlier fn may have removed this child; the reference taken above keeps its parent_
        // readable.
        if (walked[i]->parent_ == this) {
            fn(walked[i]);
        }
    }
    while (walked.size() > base) {
        Node* child = walked.back();
        // Taken off before the release: if that deletes the node, its destructor finds the list
        // already in order.
        walked.pop_back();
        child->release();
    }
}

void Node::onEnter() {
    // Set before the walk, because addChild reads it to decide whether a child added by a handler
    // enters at once.
    running_ = true;
    treeChanged();
    // A child that entered during the walk (added by a handler) is not entered again.
    forEachChildOfNow([](Node* child) {
        if (!child->running_) {
            child->onEnter();
        }
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachChildOfNow([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChildOfNow([](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    // Cleared before the walk, so a child that an exit handler adds here is linked but not
    // entered.
    running_ = false;
    treeChanged();
    forEachChildOfNow([](Node* child) {
        if (child->running_) {
            child->onExit();
        }
    });
}

void Node::cleanup() {
    // Set before the children's walk, so a timer that a child's cleanup asks of this node is
    // reported too.
    cleanedUp_ = true;
    Engine& engine = Engine::instance();
    engine.actions().removeAllFor(this);
    engine.timers().removeAllFor(this);
    engine.input().removeListenersFor(this);
    forEachChildOfNow([](Node* child) { child->cleanup(); });
}

// --- timers and actions ---------------------------------------------------------------------

void Node::scheduleTimer(TimerFunction fn, float interval, unsigned repeat, float delay) {
    // Only reports: outside strict builds the call returns and the timer is still scheduled.
    reportIfCleanedUp("schedule");
    Engine::instance().timers().schedule(this, fn, interval, repeat, delay);
}
void Node::reportIfCleanedUp(const char* call) const {
    if (cleanedUp_) {
        // The text holds the call and the class name, so the once-per-text rule gives one warning
        // for each such pair, not for each node.
        misuse::report(std::string(call) + ": " + className() +
                           " was removed with clean-up; its timer runs only if it is added again",
                       "Schedule on a node in the tree, or remove it with removeFromParent(false) "
                       "to keep it for later.");
    }
}
void Node::unscheduleTimer(TimerFunction fn) {
    Engine::instance().timers().unschedule(this, fn);
}
bool Node::isTimerScheduled(TimerFunction fn) const {
    return Engine::instance().timers().isScheduled(this, fn);
}
void Node::scheduleUpdate() {
    reportIfCleanedUp("scheduleUpdate");
    Engine::instance().timers().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    Engine::instance().timers().unscheduleUpdate(this);
}
void Node::update(float) {}
void Node::unscheduleAllTimers() {
    Engine::instance().timers().removeAllFor(this);
}

Action* Node::runAction(Action* action) {
    Engine::instance().actions().run(action, this);
    return action;
}
void Node::stopAllActions() {
    Engine::instance().actions().removeAllFor(this);
}
std::size_t Node::numberOfRunningActions() const {
    return Engine::instance().actions().countFor(this);
}

// --- drawing --------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Transform& parentToWorld, float parentOpacity) {
    // Returning here hides the whole subtree, whatever the children's own visibility.
    if (!visible_) {
        return;
    }
    Transform world = parentToWorld.then(nodeToParentTransform());
    // Opacity multiplies down the tree: 0.5 from the parent and 51 here give 0.5 * 51 / 255 = 0.1
    // for this node and as the children's starting value.
    float opacity = parentOpacity * static_cast<float>(opacity_) / 255.0f;
    // Both loops share i and rely on the sorted list: with z-orders -2, -1, 0, 5 the first stops
    // at 2, the node draws, and the second goes on from there.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(renderer, world, opacity);
    }
    draw(renderer, world, opacity);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, world, opacity);
    }
}

void Node::draw(Renderer&, const Transform&, float) {}

// --- inspector ------------------------------------------------------------------------------

nlohmann::json Node::describe() const {
    nlohmann::json out;
    out["class"] = className();
    out["tag"] = tag_ == kNoTag ? nlohmann::json(nullptr) : nlohmann::json(tag_);
    out["z"] = zOrder_;
    out["pos"] = {position_.x, position_.y};
    out["scale"] = {scaleX_, scaleY_};
    out["size"] = {contentSize_.width, contentSize_.height};
    out["visible"] = visible_;
    out["opacity"] = opacity_;
    out["color"] = {color_.r, color_.g, color_.b};
    // Gets the whole object, so an override can add keys or replace those above; describeState
    // fills an object of its own, which is left out when empty.
    describeExtra(out);
    nlohmann::json state = nlohmann::json::object();
    describeState(state);
    if (!state.empty()) {
        out["state"] = state;
    }
    nlohmann::json children = nlohmann::json::array();
    for (const Node* child : children_) {
        children.push_back(child->describe());
    }
    out["children"] = children;
    return out;
}

// An override that does not call this one loses the "body" entry.
void Node::describeExtra(nlohmann::json& out) const {
    if (body_ != nullptr) {
        out["body"] = body_->describe();
    }
}

void Node::describeState(nlohmann::json&) const {}

} // namespace engine
