// Nodes: drawing order, tags, lifetimes, enter and exit, positions, and misuse.

#include "platform/Node.h"

#include "platform/Layer.h"
#include "platform/Misuse.h"
#include "platform/RefVector.h"
#include "platform/ReleasePool.h"
#include "platform/Sprite.h"
#include "support/EngineFixture.h"

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using engine::Node;

// These tests drive the real engine through its fixture: they build small trees of nodes, put them
// in a running scene where entering or drawing matters, and read back order, lifetime, position or
// description. The tree tells its state through tags, flags set by destructors, counters in
// overridden handlers, and logged warnings. Nodes are reference counted, with a shared release
// pool beside the holders, so a test that takes a node out of its parent and still needs it holds
// a reference of its own first. Misuse is looked at both ways: strict mode ends the process and
// needs a death test, while lenient mode logs a warning.
class NodeTest : public EngineTest {};

// Reads the children just as the parent lists them, without sorting, so the result shows the
// parent's own order.
std::vector<int> tagsInOrder(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) {
        tags.push_back(child->getTag());
    }
    return tags;
}

// By z-order the tags come as 3 (-2), 5 (-1), 1 and 4 (both 0), 2 (5). Tags 1 and 4 share a
// z-order, so the one added first comes first.
TEST_F(NodeTest, ChildrenDrawByZOrderThenByAddingOrder) {
    auto* parent = Node::create();
    parent->addChild(Node::create(), 0, 1);
    parent->addChild(Node::create(), 5, 2);
    parent->addChild(Node::create(), -2, 3);
    parent->addChild(Node::create(), 0, 4);
    parent->addChild(Node::create(), -1, 5);
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{3, 5, 1, 4, 2}));
    parent->getChildByTag(1)->setLocalZOrder(5); // re-ordered: after the others of z 5
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{3, 5, 4, 2, 1}));

    std::vector<int> drawn;
    // Gives the parent a number that no child has, so its own turn can be seen among theirs.
    parent->setTag(0);
    parent->forEachInDrawingOrder([&](Node* node) { drawn.push_back(node->getTag()); });
    EXPECT_EQ(drawn, (std::vector<int>{3, 5, 0, 4, 2, 1})); // negative z-orders beneath the parent
}

// Both children have the same z-order and tag, so adding order alone decides which is found.
// Removing by tag takes just that one, which leaves the newer to be found next.
TEST_F(NodeTest, ChildByTagIsTheFirstInDrawingOrder) {
    auto* parent = Node::create();
    auto* older = Node::create();
    auto* newer = Node::create();
    parent->addChild(older, 0, 20);
    parent->addChild(newer, 0, 20);
    EXPECT_EQ(parent->getChildByTag(20), older);
    parent->removeChildByTag(20, true);
    EXPECT_EQ(parent->getChildByTag(20), newer);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST_F(NodeTest, ParentsAndListsKeepNodesAliveAndLetThemGo) {
    // Lives outside the node, since the destructor writes to it while the node is going away.
    bool gone = false;
    class Watched : public Node {
    public:
        bool* flag = nullptr;
        ~Watched() override { *flag = true; }
    };
    auto* node = engine::createObject<Watched>();
    // Must be set before the last reference can go: the destructor writes through this pointer
    // without a check.
    node->flag = &gone;
    {
        engine::RefVector<Node> list;
        list.pushBack(node);
        // Draining drops the reference that creation left with the pool, so from here the list
        // alone keeps the node alive. The end of the block destroys the list and with it the node.
        engine::ReleasePool::instance().drain();
        EXPECT_FALSE(gone);
        EXPECT_EQ(list.indexOf(node), 0);
    }
    EXPECT_TRUE(gone);
}

// Strict (the test build) stops with the way out; a user build warns once and adds nothing.
TEST_F(NodeTest, AddingANodeThatHasAParentIsMisuse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the audio device runs a thread
    engine::Scene* scene = runScene();
    auto* child = Node::create();
    scene->addChild(child);
    // The statement runs in a child process. This process goes on with the child still in its
    // first scene, so the lenient half below can use it again.
    EXPECT_DEATH(Node::create()->addChild(child),
                 "engine misuse: addChild: the node already has a parent; not added\\. Add a "
                 "node once; to move it, retain it, removeFromParent, then add it\\.");

    // In strict mode the first addChild below would end the whole test program.
    engine::misuse::setStrict(false);
    auto* other = Node::create();
    for (int attempt = 0; attempt < 3; ++attempt) {
        other->addChild(child);
    }
    // The mode is not tied to the node or the scene, so it is put back for whatever runs next.
    engine::misuse::setStrict(true);
    EXPECT_EQ(child->getParent(), scene);
    EXPECT_TRUE(other->getChildren().empty());
    EXPECT_EQ(warningsContaining("already has a parent"), 1) << "once, however often";
}

// A node that clean-up took out of play runs no timer: asking for one is misuse, until the node
// is added again.
TEST_F(NodeTest, SchedulingOnANodeRemovedWithCleanUpIsMisuse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the audio device runs a thread
    engine::Scene* scene = runScene();
    auto* node = Node::create();
    // Removal drops the scene's reference. This one keeps the node for being added a second time,
    // and the release at the end pairs with it.
    node->retain();
    scene->addChild(node);
    node->removeFromParent(true);
    EXPECT_DEATH(node->scheduleUpdate(), "engine misuse: scheduleUpdate: Node was removed with "
                                         "clean-up.*removeFromParent\\(false\\)");
    scene->addChild(node);
    node->scheduleUpdate(); // in play again: no misuse
    EXPECT_TRUE(node->isRunning());
    node->removeFromParent(true);
    node->release();
}

// The child is attached while its parent is outside any scene, so it does not run yet. It starts
// and stops with the parent, which shows that both calls travel down the tree; the exit comes even
// when clean-up is not asked for.
TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    engine::Scene* scene = runScene();
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    // Keeps the parent, and through it the child, alive for the check after removal.
    parent->retain();
    parent->removeFromParent(false);
    EXPECT_FALSE(child->isRunning());
    parent->release();
}

// A handler may change the list of children while the parent is walking it to let them enter. Each
// case makes the first child do so, then counts entries: a node added meanwhile must not enter
// twice, and one removed before its turn must not enter at all.
TEST_F(NodeTest, EachNodeEntersOnceWhateverEnterHandlersAddOrRemove) {
    // Counts its entries and exits; its first entry runs `then` after the base's.
    class Counted : public Node {
    public:
        void onEnter() override {
            // The base goes first so that the node already counts as running when the handler
            // changes the tree.
            Node::onEnter();
            ++enters;
            // The handler is moved out before it is called, so it runs once even if the node
            // enters again, and it stays alive in the local variable while it runs.
            if (auto once = std::exchange(then, nullptr)) {
                once(this);
            }
        }
        void onExit() override {
            Node::onExit();
            ++exits;
        }
        int enters = 0;
        int exits = 0;
        std::function<void(Counted*)> then;
    };
    struct Case {
        const char* what; // done by the first of three children as it enters
        std::function<void(Counted* first, Counted* second, Counted* extra)> then;
        std::vector<int> enters; // first, second, third, extra
    };
    const Case cases[] = {
        {"adds a sibling",
         [](Counted* first, Counted*, Counted* extra) { first->getParent()->addChild(extra); },
         {1, 1, 1, 1}},
        {"adds a sibling drawn before it",
         [](Counted* first, Counted*, Counted* extra) { first->getParent()->addChild(extra, -1); },
         {1, 1, 1, 1}},
        {"removes the next sibling",
         [](Counted*, Counted* second, Counted*) { second->removeFromParent(); },
         {1, 0, 1, 0}},
        {"removes itself",
         [](Counted* first, Counted*, Counted*) { first->removeFromParent(); },
         {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RefVector<Counted> nodes; // keeps the removed ones for a look
        // Four are made but only the first three are added below; the fourth is the extra one that
        // a handler may add.
        for (int i = 0; i < 4; ++i) {
            nodes.pushBack(engine::createObject<Counted>());
        }
        auto* parent = Node::create();
        for (int i = 0; i < 3; ++i) {
            parent->addChild(nodes.at(i));
        }
        // Has to be in place before the parent joins the scene, because the children enter during
        // that addChild.
        nodes.at(0)->then = [&](Counted* first) { c.then(first, nodes.at(1), nodes.at(3)); };
        engine::Scene* scene = runScene();
        scene->addChild(parent);
        std::vector<int> enters;
        for (Counted* node : nodes) {
            enters.push_back(node->enters);
            // A node removed by a handler is in no scene and must not run; each one still in the
            // tree must.
            EXPECT_EQ(node->isRunning(), node->getScene() == scene);
        }
        EXPECT_EQ(enters, c.enters);
        parent->removeFromParent();
        for (Counted* node : nodes) {
            // Entries and exits pair up in every case: the removed second child has 0 of each, and
            // the child that removed itself had its one exit before the parent left.
            EXPECT_EQ(node->exits, node->enters);
        }
    }
}

// The anchor is the sprite's centre, so scaling by 2 gives a box of 20 x 26 round (100, 200). Its
// lower-left corner is at 100 - 10 = 90 and 200 - 13 = 187, and the picture's middle, (5, 6.5) in
// its own space, stays at the position.
TEST_F(NodeTest, PositionsAreOfTheAnchorAndScaleAroundIt) {
    auto* layer = engine::Layer::create();
    auto* sprite = engine::Sprite::create("image/egg.png"); // 10 x 13
    layer->addChild(sprite);
    sprite->setPosition(100, 200);
    sprite->setScale(2);
    engine::Rect box = sprite->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 90);
    EXPECT_FLOAT_EQ(box.origin.y, 187);
    EXPECT_FLOAT_EQ(box.size.width, 20);
    EXPECT_EQ(sprite->convertToWorldSpace({5, 6.5f}), (engine::Vec2{100, 200}));
}

// A node placed by its lower-left corner once told, as layers are.
class CornerPlaced : public Node {
public:
    void placeByCorner() { setIgnoreAnchorForPosition(true); }
};

TEST_F(NodeTest, AKeptWorldTransformFollowsEveryChangeOnTheWayUp) {
    // root (5, 5) > middle (10, 20), anchor at the centre of 4 x 6 > leaf (1, 2): the leaf's
    // point (1, 1) is at (15, 25) in the world. Each change comes once every transform on the
    // way up has been worked out and kept.
    struct Chain {
        Node* root;
        CornerPlaced* middle;
        Node* leaf;
        engine::RefPtr<Node> kept; // a node a case keeps beyond its parent's life
    };
    struct Case {
        const char* change;
        std::function<void(Chain&)> apply;
        engine::Vec2 world;
    };
    // Takes a node from its parent and, unless the target is null, gives it to another. The retain
    // carries it through the moment when no parent holds it.
    auto move = [](Node* node, Node* to) {
        node->retain();
        node->removeFromParent(false);
        // A transform worked out here is that of a node on its own, so joining the new parent has
        // to throw it away.
        node->convertToWorldSpace({0, 0}); // kept while it has no parent
        if (to != nullptr) {
            to->addChild(node);
        }
        node->release();
    };
    // For the middle's anchor, its origin moves from (8, 17) to (10, 20); adding the point's (2,
    // 3) there and the root's (5, 5) gives (17, 28). With size 8 x 10 the centre is (4, 5) instead
    // of (2, 3), so the origin is (6, 15) and the point lands on (13, 23).
    const std::vector<Case> cases = {
        {"nothing", [](Chain&) {}, {15, 25}},
        {"leaf moves", [](Chain& c) { c.leaf->setPosition(3, 4); }, {17, 27}},
        {"leaf scales", [](Chain& c) { c.leaf->setScale(2); }, {16, 26}},
        {"middle moves", [](Chain& c) { c.middle->setPosition(30, 40); }, {35, 45}},
        {"root scales", [](Chain& c) { c.root->setScale(2); }, {25, 45}},
        {"middle's anchor",
         [](Chain& c) {
             c.middle->setAnchorPoint({0, 0});
         },
         {17, 28}},
        {"middle's size",
         [](Chain& c) {
             c.middle->setContentSize({8, 10});
         },
         {13, 23}},
        {"middle placed by its corner", [](Chain& c) { c.middle->placeByCorner(); }, {17, 28}},
        {"leaf to another parent",
         [&](Chain& c) {
             Node* other = Node::create();
             other->setPosition(100, 200);
             c.root->addChild(other);
             move(c.leaf, other);
         },
         {107, 208}},
        {"middle leaves the root", [&](Chain& c) { move(c.middle, nullptr); }, {10, 20}},
        {"middle goes, the leaf is kept",
         [](Chain& c) {
             // The leaf needs a holder besides the middle node, which is about to be destroyed
             // with its list of children.
             c.kept = c.leaf;
             c.middle->retain();
             c.middle->removeFromParent(false);
             c.leaf->convertToWorldSpace({0, 0}); // kept while its parent had no parent
             c.middle->release();
             // Once the middle node is gone the leaf has no parent, and the transform kept through
             // it is stale. Only the leaf's own position counts: (1, 2) + (1, 1) = (2, 3).
             engine::ReleasePool::instance().drain(); // the middle node's last reference
         },
         {2, 3}},
    };
    for (const Case& c : cases) {
        Chain chain{Node::create(), engine::createObject<CornerPlaced>(), Node::create(), nullptr};
        // The last case drains the pool, so the root, and the nodes under it, need a reference
        // that does not come from there.
        chain.root->retain();
        chain.root->setPosition(5, 5);
        chain.middle->setPosition(10, 20);
        chain.middle->setContentSize({4, 6});
        chain.middle->setAnchorPoint({0.5f, 0.5f});
        chain.leaf->setPosition(1, 2);
        chain.root->addChild(chain.middle);
        chain.middle->addChild(chain.leaf);
        // Asking each node for a world position makes it work out its transform, so the change has
        // something kept to invalidate.
        for (Node* node : std::vector<Node*>{chain.root, chain.middle, chain.leaf}) {
            node->convertToWorldSpace({0, 0});
        }
        c.apply(chain);
        EXPECT_EQ(chain.leaf->convertToWorldSpace({1, 1}), c.world) << c.change;
        // The way back is checked too, since an inverse kept from before the change would be just
        // as wrong.
        EXPECT_EQ(chain.leaf->convertToNodeSpace(c.world), (engine::Vec2{1, 1})) << c.change;
        chain.root->release();
    }
}

TEST_F(NodeTest, AMissingOrBrokenPictureWarnsOnceAndLeavesAnEmptySprite) {
    engine::Assets::setRoot(COOPDASH_TEST_DATA);
    for (const char* name : {"pictures/no-such-picture.png", "pictures/broken.png"}) {
        auto* first = engine::Sprite::create(name);
        // The second request for the same picture is there for the count below: it gives an empty
        // sprite as well but no further warning.
        auto* second = engine::Sprite::create(name);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getContentSize(), (engine::Size{0, 0})) << name;
        EXPECT_EQ(second->getTexture(), nullptr) << name;
        EXPECT_EQ(warningsContaining(name), 1) << name;
        // Being created is not enough: an empty sprite must also get through a frame and a drawn
        // picture.
        runScene()->addChild(first);
        frames(1);
        std::string error;
        // Named for this process: another user's run may have left a file of its own in /tmp.
        const std::string shot =
            testing::TempDir() + "coopdash-empty-" + std::to_string(::getpid()) + ".png";
        EXPECT_TRUE(backend->screenshot(shot, error)) << error;
        std::remove(shot.c_str());
    }
}

TEST_F(NodeTest, DescribesItselfForTheInspector) {
    auto* sprite = engine::Sprite::create("image/egg.png");
    sprite->setPosition(3, 4);
    sprite->setTag(3);
    sprite->setFlippedX(true);
    sprite->setColor({255, 0, 0});
    nlohmann::json d = sprite->describe();
    EXPECT_EQ(d["class"], "Sprite");
    EXPECT_EQ(d["tag"], 3);
    EXPECT_EQ(d["pos"], nlohmann::json({3.0, 4.0}));
    // The JSON library compares numbers by value, so 3 would equal 3.0 above. The type needs a
    // check of its own.
    EXPECT_TRUE(d["pos"][0].is_number_float());
    EXPECT_EQ(d["size"], nlohmann::json({10.0, 13.0}));
    EXPECT_EQ(d["image"], "image/egg.png");
    EXPECT_EQ(d["flipX"], true);
    EXPECT_EQ(d["color"], nlohmann::json({255, 0, 0}));
    // Asked with contains, because indexing a changeable JSON object with a missing key would add
    // that key.
    EXPECT_FALSE(d.contains("state"));
    EXPECT_TRUE(d["children"].empty());
    EXPECT_TRUE(Node::create()->describe()["tag"].is_null());
}

} // namespace
