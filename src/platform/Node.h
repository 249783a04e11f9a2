// The scene-graph node: placement, look, children, life cycle, timers, actions and its
// physics body.

#pragma once

#include "platform/Geometry.h"
#include "platform/Ref.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

class Action;
class PhysicsBody;
class PhysicsWorld;
class Renderer;
class Scene;

// A node of the scene graph: a position (of its anchor point, in its parent's space), a scale,
// visibility, opacity, tint, tag and z-order, and ordered children. Children with equal z-order
// are drawn in the order they were added (or last re-ordered); a lower z-order draws first, and
// children below zero draw beneath their parent.
//
// Life cycle, as the engine drives it (see Engine for when each runs during scene changes):
//   onEnter                    the node becomes part of the running scene: it runs from now on;
//                              its timers, actions and listeners are live
//   onEnterTransitionDidFinish the fade that brought its scene in has ended (at once without fade)
//   onExitTransitionDidStart   its scene starts to leave (a fade, a push or a pop begins)
//   onExit                     it stops running: timers, actions and listeners are held, not lost
//   cleanup                    its actions, timers and listeners are removed for good
// Each handler runs on the node first, then on its children, once per change: a child added or
// removed by a handler during the walk is brought in line by addChild or removeChild, not by the
// walk. Overrides must call the base.
//
// A node's physics body joins the scene's world when the node becomes part of a scene made with
// physics, and leaves it when the node is removed from that scene.
class Node : public Ref {
public:
    static constexpr int kNoTag = -1;

    static Node* create() { return createObject<Node>(); }
    virtual bool init() { return true; }
    ~Node() override;

    // The class name the inspector prints.
    virtual const char* className() const { return "Node"; }

    // --- geometry -------------------------------------------------------------------------
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // The anchor, as a fraction of the content size, is the point that sits at the position and
    // around which the node scales. Nodes and layers use (0, 0); sprites, labels and menu items
    // their centre (0.5, 0.5).
    void setAnchorPoint(Vec2 anchor) {
        anchor_ = anchor;
        transformChanged();
    }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size size) {
        contentSize_ = size;
        transformChanged();
    }
    Size getContentSize() const { return contentSize_; }

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible, and so are all its ancestors: it shows (and may take touches).
    bool isShownWithAncestors() const;
    void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setColor(Color3 color) { color_ = color; }
    Color3 getColor() const { return color_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }

    // Local space to parent space, and to the scene's space (kept until it may have changed:
    // the physics step asks for the parents of the moving nodes again and again).
    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    Vec2 convertToNodeSpace(Vec2 world) const { return nodeToWorldTransform().unapply(world); }
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- tree -----------------------------------------------------------------------------
    void addChild(Node* child) { addChild(child, child->zOrder_, child->tag_); }
    void addChild(Node* child, int z) { addChild(child, z, child->tag_); }
    virtual void addChild(Node* child, int z, int tag);
    // The first child with this tag in drawing order (for equal z-orders, the oldest), or null.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getParent() const { return parent_; }
    // The scene this node is part of, or null.
    Scene* getScene();
    // Changes whenever any node anywhere gains, loses or reorders a child, or enters or leaves
    // the running scenes: what was worked out from the drawing order of running nodes holds
    // while it stays the same.
    static std::uint64_t treeVersion() { return treeVersion_; }

    // Removal with clean-up stops the node's actions, timers and listeners for good; without,
    // they are only held until the node runs again.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    // --- life cycle -----------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- timers (see TimerSet for the rules) -----------------------------------------------
    using TimerFunction = void (Node::*)(float);

    // Calls fn after delay seconds, then every interval seconds, repeat more times (repeat + 1
    // calls in all); kRepeatForever never stops. If fn is already scheduled on this node, only
    // the pending timer's interval changes.
    template <class T>
    void schedule(void (T::*fn)(float), float interval, unsigned repeat, float delay) {
        scheduleTimer(static_cast<TimerFunction>(fn), interval, repeat, delay);
    }
    template <class T> void schedule(void (T::*fn)(float), float interval) {
        scheduleTimer(static_cast<TimerFunction>(fn), interval, kRepeatForever, interval);
    }
    template <class T> void scheduleOnce(void (T::*fn)(float), float delay) {
        scheduleTimer(static_cast<TimerFunction>(fn), 0, 0, delay);
    }
    template <class T> void unschedule(void (T::*fn)(float)) {
        unscheduleTimer(static_cast<TimerFunction>(fn));
    }
    template <class T> bool isScheduled(void (T::*fn)(float)) const {
        return isTimerScheduled(static_cast<TimerFunction>(fn));
    }
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    // The per-frame step: update(dt) every frame while the node runs.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    void unscheduleAllTimers();

    // --- actions --------------------------------------------------------------------------
    // Runs the action on this node from now; returns it. The node holds a reference until the
    // action ends or is stopped.
    Action* runAction(Action* action);
    void stopAllActions();
    std::size_t numberOfRunningActions() const;

    // --- physics --------------------------------------------------------------------------
    // Attaches a body (the node holds a reference). It moves with the node's position, and a
    // dynamic body gives the node its position as soon as the step moves it, so contact
    // handlers read where the bodies are.
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return body_; }
    // Sets the position from the physics world's point of view (world coordinates) without
    // moving the body again.
    void setPositionFromBody(Vec2 worldPosition);

    // --- drawing --------------------------------------------------------------------------
    // Draws the node and its children: children below z 0, the node itself, the others.
    void visit(Renderer& renderer, const Transform& parentToWorld, float parentOpacity);
    // Draws the node itself. world maps local space to the scene; opacity is 0..1 cascaded.
    virtual void draw(Renderer& renderer, const Transform& world, float opacity);

    // Calls fn for this node and its descendants in the order they are drawn.
    template <class F> void forEachInDrawingOrder(F&& fn) {
        std::size_t i = 0;
        for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
            children_[i]->forEachInDrawingOrder(fn);
        }
        fn(this);
        for (; i < children_.size(); ++i) {
            children_[i]->forEachInDrawingOrder(fn);
        }
    }

    // --- inspector ------------------------------------------------------------------------
    // The node and its subtree as the scenario driver prints it.
    nlohmann::json describe() const;
    // Adds class-specific members (image, text, body ...) to the node's description.
    virtual void describeExtra(nlohmann::json& out) const;
    // The class's own state members worth seeing; nothing by default (no "state" is printed).
    virtual void describeState(nlohmann::json& state) const;

    Node() = default;

protected:
    // Layers, scenes and menus are placed by their lower-left corner whatever their anchor.
    void setIgnoreAnchorForPosition(bool ignore) {
        ignoreAnchor_ = ignore;
        transformChanged();
    }

private:
    void scheduleTimer(TimerFunction fn, float interval, unsigned repeat, float delay);
    void unscheduleTimer(TimerFunction fn);
    // Misuse: a timer asked of a node that clean-up has taken out of play.
    void reportIfCleanedUp(const char* call) const;
    bool isTimerScheduled(TimerFunction fn) const;
    void insertChildInOrder(Node* child);
    void detachChild(Node* child, bool cleanup);
    // Calls fn for each child the node has when the call starts and still has when its turn
    // comes; each is held by a reference until the call ends.
    template <class F> void forEachChildOfNow(F&& fn);
    void joinWorld(PhysicsWorld* world);
    void leaveWorld();
    static void treeChanged() { ++treeVersion_; }
    static inline std::uint64_t treeVersion_ = 0;
    // After a change to the node's own transform or parent: its kept world transform is
    // dropped, and when it has children (whose kept ones build on it), every node's.
    void transformChanged() {
        worldVersion_ = 0;
        if (!children_.empty()) {
            ++transformVersion_;
        }
    }
    static inline std::uint64_t transformVersion_ = 1;

    Vec2 position_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3 color_;
    int tag_ = kNoTag;
    int zOrder_ = 0;
    bool running_ = false;
    bool cleanedUp_ = false; // removed with clean-up and not added to a parent since
    Node* parent_ = nullptr;
    std::vector<Node*> children_; // in drawing order; each holds a reference
    PhysicsBody* body_ = nullptr;
    // nodeToWorldTransform's result, kept while worldVersion_ is transformVersion_ (0: none).
    mutable Transform worldTransform_;
    mutable std::uint64_t worldVersion_ = 0;
};

} // namespace engine
