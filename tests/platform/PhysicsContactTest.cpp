// Physics contacts: masks, which world reports, and changes made inside the handlers.

#include "platform/physics/PhysicsContact.h"

#include "platform/Node.h"
#include "platform/input/Listeners.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::ContactListener;
using engine::Node;
using engine::PhysicsBody;
using engine::PhysicsContact;
using engine::PhysicsMaterial;
using engine::Scene;
using engine::Size;
using engine::Vec2;

// Two bodies match only if each one's category shares a bit with the other's mask, in both
// directions. The contact test masks decide reports and the collision masks decide pushing,
// independently of each other. kChicken against kWorld is not reported, because 1 & 0 is 0, yet it
// collides, because 1 & 0xFFFFFFFF is nonzero both ways.
struct Masks {
    std::uint32_t category;
    std::uint32_t contactTest;
    std::uint32_t collision;
    // Lets the mask test recognise kWorld by value and make that target static.
    friend bool operator==(const Masks&, const Masks&) = default;
};
// The game's table.
constexpr Masks kChicken{1, 1, 1};
constexpr Masks kBird{1, 1, 1};
constexpr Masks kEgg{0xFFFFFFFFu, 1, 1};
constexpr Masks kWorld{0xFFFFFFFFu, 0, 0xFFFFFFFFu};

// Designated initialisers must follow this field order. With only a position given, the box is
// dynamic, 20 x 20, at rest, and collides without being reported, since kWorld's contact test mask
// is 0.
struct Box {
    Vec2 position;
    Masks masks = kWorld;
    bool dynamic = true;
    Size size{20, 20};
    PhysicsMaterial material{};
    Vec2 velocity{};
};

// Rotation is locked, so boxes stay upright and resting heights follow from half sizes: on a
// ground whose top is at 50, a 20 high box rests at 60. The parent keeps the node, so the returned
// pointer must not be followed once the node has been removed and freed.
Node* addBox(Node* parent, const Box& box) {
    auto* node = Node::create();
    PhysicsBody* body = PhysicsBody::create(1);
    body->addBox(box.size, box.material);
    body->setDynamic(box.dynamic);
    body->setRotationEnable(false);
    body->setCategoryBitmask(box.masks.category);
    body->setContactTestBitmask(box.masks.contactTest);
    body->setCollisionBitmask(box.masks.collision);
    node->setPhysicsBody(body);
    // Placed before it joins the parent, so the box is never in the scene at the origin.
    node->setPosition(box.position);
    parent->addChild(node);
    // A velocity given for a static box is ignored.
    if (box.dynamic) {
        body->setVelocity(box.velocity);
    }
    return node;
}

// The shape and its body must exist, but the node may be null, so callers that can hear a contact
// after a removal have to allow for that.
Node* nodeOf(const engine::PhysicsShape* shape) {
    return shape->getBody()->getNode();
}

// Records what contact listeners hear. Every report must name two nodes still in the scene.
struct Recorder {
    // The node pointers are kept for comparison only. A recorded node may have been freed by the
    // time events are counted, so names() must not follow them.
    struct Event {
        bool begin;
        Node* a;
        Node* b;
        bool names(const Node* n) const { return a == n || b == n; }
    };
    std::vector<Event> events;
    // Left empty, the begin is answered with true. Answering false lets the pair pass through each
    // other, while the begin and the separate are still reported.
    std::function<bool(PhysicsContact&)> onBegin;    // optional: decides the begin's answer
    std::function<void(PhysicsContact&)> onSeparate; // optional

    // The listener's lambdas hold this recorder's address, so the recorder must stay in place for
    // as long as frames can deliver contacts to it. The scene passed in is both the one listened
    // on and the one that reported nodes must belong to.
    void listen(Scene* scene) {
        auto* listener = ContactListener::create();
        listener->onBegin = [this, scene](PhysicsContact& contact) {
            // Recorded before the test's own hook runs, because the hook may remove the very nodes
            // that are checked here.
            record(true, contact, scene);
            return onBegin ? onBegin(contact) : true;
        };
        listener->onSeparate = [this, scene](PhysicsContact& contact) {
            record(false, contact, scene);
            if (onSeparate) {
                onSeparate(contact);
            }
        };
        engine::Engine::instance().input().add(listener, scene);
    }
    // The expectation does not stop the test, so a report with a wrong or null node is still
    // stored and shows up in the counts. The null checks come first so that getScene() is not
    // called on a missing node.
    void record(bool begin, PhysicsContact& contact, Scene* scene) {
        Node* a = nodeOf(contact.getShapeA());
        Node* b = nodeOf(contact.getShapeB());
        EXPECT_TRUE(a != nullptr && a->getScene() == scene && b != nullptr &&
                    b->getScene() == scene)
            << (begin ? "begin" : "separate") << " names a node that is not in the scene";
        events.push_back({begin, a, b});
    }
    // With no node given, counts the events of that kind whatever they name; otherwise only those
    // where the node is on either side.
    long count(bool begin, const Node* n = nullptr) const {
        return std::count_if(events.begin(), events.end(), [&](const Event& e) {
            return e.begin == begin && (n == nullptr || e.names(n));
        });
    }
};

// Which body comes as shape A and which as shape B is not relied on, so both orders match.
bool isPair(PhysicsContact& contact, const Node* x, const Node* y) {
    Node* a = nodeOf(contact.getShapeA());
    Node* b = nodeOf(contact.getShapeB());
    return (a == x && b == y) || (a == y && b == x);
}

using PhysicsContactTest = EngineTest;

TEST_F(PhysicsContactTest, MasksDecideWhichPairsCollideAndWhichAreReported) {
    // The expected results are written out by hand rather than worked out from the masks, so the
    // table also fixes the rule itself.
    struct Case {
        const char* pair;
        Masks mover;
        Masks target;
        bool collide;
        bool reported;
        bool beginSaysNo = false;
    };
    // The one-sided rows show that a single matching direction is not enough: with {1, 0, 1} and
    // {2, 0, 1}, 1 & 1 matches but 2 & 1 is 0, so the boxes pass through. The contact test row
    // does the same for reports.
    const Case cases[] = {
        {"chicken-bird", kChicken, kBird, true, true},
        {"chicken-egg", kChicken, kEgg, true, true},
        {"bird-bird", kBird, kBird, true, true},
        {"bird-egg", kBird, kEgg, true, true},
        {"egg-egg", kEgg, kEgg, true, true},
        {"chicken-world", kChicken, kWorld, true, false},
        {"bird-world", kBird, kWorld, true, false},
        {"egg-world", kEgg, kWorld, true, false},
        {"begin says no", kChicken, kBird, false, true, true},
        {"reported, collision masks miss", {1, 1, 0}, kChicken, false, true},
        {"collision one-sided", {1, 0, 1}, {2, 0, 1}, false, false},
        {"contact test one-sided", {1, 1, 0}, {2, 1, 0}, false, false},
        {"neither", {2, 0, 0}, kChicken, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        Scene* scene = runPhysicsScene({0, 0});
        const bool world = c.target == kWorld; // world bodies are static
        Node* target =
            addBox(scene, {.position = {136, 200}, .masks = c.target, .dynamic = !world});
        Node* mover =
            addBox(scene, {.position = {136, 300}, .masks = c.mover, .velocity = {0, -300}});
        Recorder recorder;
        // Captures the boxes of this round by reference, and the pair check fails if any other
        // contact is reported.
        recorder.onBegin = [&](PhysicsContact& contact) {
            EXPECT_TRUE(isPair(contact, mover, target));
            return !c.beginSaysNo;
        };
        recorder.listen(scene);
        frames(60); // alone the mover ends 100 points below the target

        // Compares the two heights instead of a fixed place, because a struck dynamic target moves
        // as well. A mover still above the target was blocked; one below it went through.
        EXPECT_EQ(mover->getPositionY() > target->getPositionY(), c.collide);
        // Exact counts, so a begin repeated on each step of a longer touch would fail too.
        EXPECT_EQ(recorder.count(true), c.reported ? 1 : 0);
        EXPECT_EQ(recorder.count(false), c.reported ? 1 : 0); // they have parted
        // The size check keeps the index valid when one of the counts above has already failed.
        if (c.reported && recorder.events.size() == 2) {
            EXPECT_TRUE(recorder.events[0].begin); // then the separate
        }
    }
}

TEST_F(PhysicsContactTest, DuringAFadeEachSceneHearsOnlyTheContactsOfItsOwnWorld) {
    // Each scene: a box that lands on its ground while the fade runs.
    auto furnish = [&](Scene* scene, Recorder& recorder) {
        // Both worlds get the same layout, so boxes and grounds would meet each other if the two
        // scenes shared contacts. The ground's top is at 40 + 10 = 50, so a box comes to rest at
        // 60.
        scene->getPhysicsWorld()->setGravity({0, -500});
        addBox(scene, {.position = {136, 40}, .masks = kEgg, .dynamic = false, .size = {272, 20}});
        recorder.listen(scene);
        return addBox(scene, {.position = {136, 120}, .masks = kChicken});
    };
    Recorder leavingHeard;
    Recorder enteringHeard;
    Scene* leaving = runPhysicsScene({0, 0});
    Node* leavingBox = furnish(leaving, leavingHeard);
    Scene* entering = Scene::createWithPhysics();
    Node* enteringBox = furnish(entering, enteringHeard);
    eng().replaceScene(entering, 1.0f);
    // Falling 60 points at 500 points/s² takes about 0.49 s, or some 30 frames. Both boxes have
    // therefore landed by frame 50, while the fade of 1 s, 60 frames, is still running.
    frames(50);
    ASSERT_TRUE(eng().isInTransition());
    // Shows that the leaving world is still stepped during the fade; without a landing the counts
    // below would prove nothing.
    ASSERT_NEAR(leavingBox->getPositionY(), 60, 0.5);
    ASSERT_NEAR(enteringBox->getPositionY(), 60, 0.5);
    // Each hears its own box land, and nothing of the other's.
    EXPECT_GE(leavingHeard.count(true, leavingBox), 1);
    EXPECT_EQ(leavingHeard.count(true, enteringBox), 0);
    EXPECT_GE(enteringHeard.count(true, enteringBox), 1);
    EXPECT_EQ(enteringHeard.count(true, leavingBox), 0);
}

// "chicken y - bird y" at separation decides a meeting: above 12 the bird is defeated, below -12
// a life is lost, else the two bump.
const char* meetingOutcome(float chickenAboveBird) {
    // Both limits are strict, so a difference of exactly 12 or -12 is a bump.
    return chickenAboveBird > 12 ? "bird defeated" : chickenAboveBird < -12 ? "life lost" : "bump";
}

TEST_F(PhysicsContactTest, HandlersReadEachNodeWhereItsBodyIsAtTheReport) {
    // Two 20 x 20 boxes, reported but passing through each other head-on at 600 points/s each:
    // they close 20 points a step. Passing upright, they part 25 points apart; a step earlier
    // they were 5 apart.
    struct Case {
        const char* what;
        Vec2 chicken;
        Vec2 chickenVelocity; // the bird's is the opposite
        Vec2 bird;
        const char* outcome;
    };
    // In the first row the chicken starts 95 below the bird and gains 20 a step: -15 after four
    // steps, 5 after five, 25 after six, when they have parted. 25 gives "bird defeated", while a
    // node position one step old would give 5 and "bump". The level rows keep their height
    // difference throughout and test the limit of 12 itself.
    const Case cases[] = {
        {"chicken rises through the bird", {136, 100}, {0, 600}, {136, 195}, "bird defeated"},
        {"bird rises through the chicken", {136, 195}, {0, -600}, {136, 100}, "life lost"},
        {"level pass, chicken 12 higher", {100, 212}, {600, 0}, {195, 200}, "bump"},
        {"level pass, chicken 12.5 higher", {100, 212.5f}, {600, 0}, {195, 200}, "bird defeated"},
        {"level pass, chicken 12.5 lower", {100, 187.5f}, {600, 0}, {195, 200}, "life lost"},
    };
    // A collision mask of 0 keeps the boxes from pushing each other, so speeds and height
    // differences stay exact.
    constexpr Masks kPassing{1, 1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = runPhysicsScene({0, 0});
        Node* chicken = addBox(
            scene, {.position = c.chicken, .masks = kPassing, .velocity = c.chickenVelocity});
        Vec2 birdVelocity{-c.chickenVelocity.x, -c.chickenVelocity.y};
        Node* bird =
            addBox(scene, {.position = c.bird, .masks = kPassing, .velocity = birdVelocity});
        // Exact equality is meant: a node must already carry its body's position when a handler
        // runs, not be moved there after the step.
        auto expectNodesOnTheirBodies = [&] {
            for (Node* node : {chicken, bird}) {
                Vec2 body = node->getPhysicsBody()->getPosition();
                EXPECT_EQ(node->getPositionX(), body.x);
                EXPECT_EQ(node->getPositionY(), body.y);
            }
        };
        std::vector<std::string> outcomes;
        Recorder recorder;
        recorder.onBegin = [&](PhysicsContact&) {
            expectNodesOnTheirBodies();
            return true;
        };
        recorder.onSeparate = [&](PhysicsContact& contact) {
            expectNodesOnTheirBodies();
            // A failed ASSERT leaves only this lambda. The outcome is then missing and the
            // comparison after the frames fails as well.
            ASSERT_TRUE(isPair(contact, chicken, bird));
            outcomes.push_back(meetingOutcome(chicken->getPositionY() - bird->getPositionY()));
        };
        recorder.listen(scene);
        frames(10);
        // Comparing the whole list also requires that there was exactly one separate.
        EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
    }
}

TEST_F(PhysicsContactTest, RemovingNodesInsideHandlersIsSafeAndSilencesTheirContacts) {
    struct Case {
        const char* what;
        bool inBegin; // else in the separate
        bool both;
    };
    const Case cases[] = {
        {"one, in begin", true, false},
        {"both, in begin", true, true},
        {"one, in separate", false, false},
        {"both, in separate", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = runPhysicsScene({0, -500});
        addBox(scene, {.position = {136, 40}, .masks = kEgg, .dynamic = false, .size = {272, 20}});
        // The values are density, restitution and friction. Restitution multiplies across a pair,
        // so 1 on both a and b makes b rebound, which gives the separate that half of the cases
        // wait for.
        const PhysicsMaterial bouncy{0, 1, 0.5f};
        // a rests on the ground (a reported contact), b bounces on a, a bystander rests apart.
        Node* a = addBox(scene, {.position = {100, 60}, .masks = kChicken, .material = bouncy});
        Node* b = addBox(scene, {.position = {100, 120}, .masks = kBird, .material = bouncy});
        Node* bystander = addBox(scene, {.position = {200, 60}, .masks = kBird});
        Recorder recorder;
        std::set<Node*> removed;
        auto remove = [&](PhysicsContact& contact) {
            // The emptiness check limits the removal to the first meeting of a and b; the contact
            // between a and the ground does not trigger it.
            if (isPair(contact, a, b) && removed.empty()) {
                // Filled before the first removal, so a listener called later for the same contact
                // can already compare against it.
                removed = c.both ? std::set<Node*>{a, b} : std::set<Node*>{a};
                for (Node* node : removed) {
                    node->removeFromParent(); // frees it: the scene held the last reference
                }
            }
        };
        recorder.onBegin = [&](PhysicsContact& contact) {
            if (c.inBegin) {
                remove(contact);
            }
            return true;
        };
        recorder.onSeparate = [&](PhysicsContact& contact) {
            if (!c.inBegin) {
                remove(contact);
            }
        };
        recorder.listen(scene);
        // A listener that hears the same contact after the removal finds the nodes gone.
        auto* later = ContactListener::create();
        // Only compares addresses, since removed nodes may be freed. A null node is accepted: that
        // is how a shape shows that its node has gone.
        later->onBegin = [&](PhysicsContact& contact) {
            for (Node* node : {nodeOf(contact.getShapeA()), nodeOf(contact.getShapeB())}) {
                EXPECT_TRUE(node == nullptr || removed.count(node) == 0);
            }
            return true;
        };
        eng().input().add(later, scene);

        frames(180);
        // The recorder checks that no report after the removal names a removed node.
        ASSERT_EQ(removed.size(), c.both ? 2u : 1u);
        // The world starts with four bodies: ground, a, b and the bystander. Removing one leaves
        // 3, removing both leaves 2.
        EXPECT_EQ(scene->getPhysicsWorld()->getBodies().size(), c.both ? 2u : 3u);
        EXPECT_NEAR(bystander->getPositionY(), 60, 0.1);
        // When both were removed, b has been freed and must not be read.
        if (!c.both) {
            EXPECT_NEAR(b->getPositionY(), 60, 0.5); // fell onto the ground where a stood
        }
    }
}

TEST_F(PhysicsContactTest, BeginsOfABodyRemovedEarlierInTheSameStepAreNotReported) {
    Scene* scene = runPhysicsScene({0, -500});
    Node* left = addBox(scene, {.position = {90, 40}, .masks = kEgg, .dynamic = false});
    // The faller spans x 80 to 120, left spans 80 to 100 and right 100 to 120, all with level
    // tops, so both contacts begin in the same step.
    Node* right = addBox(scene, {.position = {110, 40}, .masks = kEgg, .dynamic = false});
    // Lands on both at once.
    Node* faller = addBox(scene, {.position = {100, 80}, .masks = kChicken, .size = {40, 20}});
    Recorder recorder;
    bool removed = false;
    recorder.onBegin = [&](PhysicsContact&) {
        if (!removed) {
            removed = true;
            faller->removeFromParent();
        }
        return true;
    };
    recorder.listen(scene);
    frames(60);
    // Two pairs began touching, but the first handler removed the faller, so the second begin is
    // dropped. The removal does not produce a separate either.
    EXPECT_EQ(recorder.count(true), 1);
    EXPECT_EQ(recorder.count(false), 0);
    EXPECT_EQ(left->getParent(), scene);
    EXPECT_EQ(right->getParent(), scene);
}

TEST_F(PhysicsContactTest, LeavingOutsideAStepEndsContactsSilently) {
    struct Case {
        const char* what;
        // The resting node may be freed by this call and is not touched afterwards. Only the scene
        // replacement case puts next on screen.
        std::function<void(Node* resting, Scene* next)> leave;
    };
    const Case cases[] = {
        {"node removed", [](Node* resting, Scene*) { resting->removeFromParent(); }},
        {"body taken off", [](Node* resting, Scene*) { resting->setPhysicsBody(nullptr); }},
        {"scene replaced",
         [](Node*, Scene* next) { engine::Engine::instance().runWithScene(next); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = runPhysicsScene({0, -500});
        addBox(scene, {.position = {136, 40}, .masks = kEgg, .dynamic = false, .size = {272, 20}});
        // Placed exactly on the ground, whose top is at 50, so the contact begins without a fall.
        Node* resting = addBox(scene, {.position = {136, 60}, .masks = kChicken});
        Recorder recorder;
        recorder.listen(scene);
        frames(10);
        // There must be a contact to end, or the missing separate below would mean nothing.
        ASSERT_EQ(recorder.count(true), 1);
        // A listener of the scene that replaces it would hear a late separate too.
        Recorder outside;
        auto* next = Scene::create();
        // Registered before leaving, so that a separate sent during the change itself would be
        // caught.
        outside.listen(next);
        c.leave(resting, next);
        frames(10);
        EXPECT_EQ(recorder.count(false), 0);
        EXPECT_EQ(outside.count(false), 0);
    }
}

TEST_F(PhysicsContactTest, ChangesMadeInsideAHandlerTakeEffectAfterTheStep) {
    Scene* scene = runPhysicsScene({0, -500});
    addBox(scene, {.position = {136, 40}, .masks = kEgg, .dynamic = false, .size = {272, 20}});
    Node* resting = addBox(scene, {.position = {200, 60}, .masks = kBird});
    Node* faller = addBox(scene, {.position = {100, 120}, .masks = kChicken});
    Node* spawned = nullptr;
    Recorder recorder;
    recorder.onBegin = [&](PhysicsContact& contact) {
        // Acts once, when the faller lands; the earlier begin of the resting box with the ground
        // is passed over.
        if (spawned == nullptr &&
            (nodeOf(contact.getShapeA()) == faller || nodeOf(contact.getShapeB()) == faller)) {
            // Adds a body and changes two others while the world is in the middle of a step. The
            // new box is right above the resting one, so it must land at 60 + 10 + 10 = 80.
            spawned = addBox(scene, {.position = {200, 150}, .masks = kEgg});
            resting->getPhysicsBody()->setDynamic(false);
            faller->getPhysicsBody()->setRotationEnable(true);
        }
        return true;
    };
    recorder.listen(scene);
    frames(120);
    // Stops the test here if the handler never acted, since spawned is followed below.
    ASSERT_NE(spawned, nullptr);
    EXPECT_FALSE(resting->getPhysicsBody()->isDynamic());
    EXPECT_NEAR(spawned->getPositionY(), 80, 0.5); // fell and landed on the now static box
    EXPECT_NEAR(resting->getPositionY(), 60, 0.1);
    EXPECT_GE(recorder.count(true, spawned), 1); // reported like any other body's
}

} // namespace
