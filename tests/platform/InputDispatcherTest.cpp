// Input delivery: the order listeners hear in, claims, running nodes, the accelerometer, menus.

#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/input/Listeners.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/SpriteMenuItem.h"
#include "platform/widgets/ToggleMenuItem.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using engine::Layer;
using engine::TouchListener;

// Each test puts layers or menu items into a running scene, sends input through the backend and
// compares what was recorded with the order expected. All listeners of a test append to one
// vector, so the vector shows the order across listeners as well as within one. The menu tests
// build on the same fixture and use a recording layer under the menu to tell whether a touch went
// past it.
class InputDispatcherTest : public EngineTest {
protected:
    // One entry per callback, oldest first. Nothing empties it between events, so a test that
    // checks single events clears it itself.
    std::vector<std::string> heard;

    // A touch listener on node that records its name and answers `claim`.
    TouchListener* listen(engine::Node* node, const std::string& name, bool claim, bool swallow) {
        auto* listener = TouchListener::create();
        listener->swallowTouches = swallow;
        // The name and the answer are captured by value because the callbacks run long after
        // listen() has returned.
        listener->onBegan = [this, name, claim](const engine::Touch&) {
            heard.push_back(name + ":began");
            // This answer decides whether the listener hears the rest of the touch: with false,
            // its moved and ended callbacks stay silent.
            return claim;
        };
        listener->onMoved = [this, name](const engine::Touch&) {
            heard.push_back(name + ":moved");
        };
        listener->onEnded = [this, name](const engine::Touch&) {
            heard.push_back(name + ":ended");
        };
        eng().input().add(listener, node);
        return listener;
    }
};

TEST_F(InputDispatcherTest, TopDrawnNodesHearFirstAndClaimersHearTheRest) {
    engine::Scene* scene = runScene();
    auto* bottom = Layer::create();
    auto* top = Layer::create();
    // The layer with the higher z-order is added first, and below its listener is registered last.
    // Neither the order of adding nor that of registering matches the expected result, so only the
    // drawing order can explain it.
    scene->addChild(top, 1);
    scene->addChild(bottom, 0);
    listen(bottom, "bottom", true, false);
    listen(top, "top", false, false);
    backend->touchDown({10, 10});
    backend->touchMove({12, 12});
    backend->touchUp({12, 12});
    // top is asked first but declines, so the touch goes on to bottom, which claims it and alone
    // hears the move and the end.
    EXPECT_EQ(heard, (std::vector<std::string>{"top:began", "bottom:began", "bottom:moved",
                                               "bottom:ended"}));
}

TEST_F(InputDispatcherTest, ASwallowingClaimKeepsTheTouchFromListenersBelow) {
    engine::Scene* scene = runScene();
    auto* bottom = Layer::create();
    auto* top = Layer::create();
    // Both layers have the same z-order here, so the one added later is drawn on top.
    scene->addChild(bottom);
    scene->addChild(top);
    listen(bottom, "bottom", true, false);
    // The claim and the swallowing go together: bottom would claim too, yet it does not even hear
    // the touch begin.
    listen(top, "top", true, true);
    backend->tap({10, 10});
    EXPECT_EQ(heard, (std::vector<std::string>{"top:began", "top:ended"}));
}

TEST_F(InputDispatcherTest, ListenersHearOnlyWhileTheirNodeRuns) {
    engine::Scene* scene = runScene();
    auto* layer = Layer::create();
    listen(layer, "layer", true, false);
    backend->tap({1, 1}); // not yet on stage
    scene->addChild(layer);
    // Leaving the scene gives up the parent's reference. This extra one keeps the layer alive
    // through both removals and is given back by release() at the end.
    layer->retain();
    backend->tap({1, 1});
    // Without clean-up the listener stays attached but silent, so adding the layer again is enough
    // for it to hear.
    layer->removeFromParent(false);
    backend->tap({1, 1});
    scene->addChild(layer);
    backend->tap({1, 1});
    layer->removeFromParent(true); // clean-up drops the listener for good
    scene->addChild(layer);
    backend->tap({1, 1});
    layer->release();
    // Of the five taps only the second and the fourth are heard, the two made while the layer was
    // on stage with its listener still attached.
    EXPECT_EQ(heard, (std::vector<std::string>{"layer:began", "layer:ended", "layer:began",
                                               "layer:ended"}));
}

TEST_F(InputDispatcherTest, AccelerometerIsHeardWhileSwitchedOnAndCanBeRemovedByKind) {
    class Tilted : public Layer {
    public:
        // Keeps just the x of each reading, so every tilt in the test uses a different x to be
        // told apart.
        void onAcceleration(const engine::Acceleration& a) override { xs.push_back(a.x); }
        std::vector<double> xs;
    };
    auto* layer = engine::createObject<Tilted>();
    runScene()->addChild(layer);
    backend->tilt({0.1, 0, 0, 0});
    layer->setAccelerometerEnabled(true);
    backend->tilt({0.2, 0, 0, 0});
    // Removal by kind goes past the layer, yet the layer must report itself as switched off
    // afterwards, and switching it on again must work.
    eng().input().removeAllOfKind(engine::EventListener::Kind::Accelerometer);
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    backend->tilt({0.3, 0, 0, 0});
    layer->setAccelerometerEnabled(true);
    backend->tilt({0.4, 0, 0, 0});
    // 0.1 came before the switch-on and 0.3 after the removal, so neither is recorded.
    EXPECT_EQ(layer->xs, (std::vector<double>{0.2, 0.4}));
}

// The order listeners hear in is worked out once and kept while nothing changes: events in a
// steady scene walk no tree, and each change (a z-order, a node added on top, one taken away,
// a listener added) is heard in the very next event.
TEST_F(InputDispatcherTest, TheOrderIsKeptUntilTheTreeChangesAndFollowsEachChange) {
    engine::Scene* scene = runScene();
    auto* first = Layer::create();
    auto* second = Layer::create();
    scene->addChild(first, 1);
    scene->addChild(second, 2);
    auto keyListen = [this](engine::Node* node, const std::string& name) {
        auto* listener = engine::KeyListener::create();
        // Only the release is recorded, so one key event leaves one name per listener.
        listener->onReleased = [this, name](engine::KeyCode) { heard.push_back(name); };
        eng().input().add(listener, node);
    };
    keyListen(first, "first");
    keyListen(second, "second");
    engine::InputDispatcher& input = eng().input();
    auto keyHeard = [&] {
        // Clearing first makes each result the answer to a single event; the vector is returned as
        // a copy.
        heard.clear();
        backend->key(engine::KeyCode::Back);
        return heard;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(keyHeard(), (Names{"second", "first"}));
    // Read after the first event, which has already worked the order out, so the thirty events
    // that follow must add nothing.
    const std::size_t walks = input.orderWalks();
    for (int i = 0; i < 30; ++i) {
        keyHeard();
    }
    EXPECT_EQ(input.orderWalks(), walks) << "a steady scene walked its tree per event";

    // Raises first from 1 to 3, above second at 2, so the two swap places.
    first->setLocalZOrder(3);
    EXPECT_EQ(keyHeard(), (Names{"first", "second"}));
    auto* top = Layer::create();
    keyListen(top, "top");
    EXPECT_EQ(keyHeard(), (Names{"first", "second"})) << "not running yet";
    scene->addChild(top, 4);
    EXPECT_EQ(keyHeard(), (Names{"top", "first", "second"}));
    auto* under = Layer::create();
    // under comes after its parent but before first, because top's whole subtree sits at z-order 4
    // and first at 3.
    top->addChild(under, -1); // drawn under top, over first
    keyListen(under, "under");
    EXPECT_EQ(keyHeard(), (Names{"top", "under", "first", "second"}));
    first->removeFromParent(true);
    EXPECT_EQ(keyHeard(), (Names{"top", "under", "second"}));
    runScene(); // another scene: the old one's listeners no longer hear
    EXPECT_EQ(keyHeard(), Names{});
    // Seven steps since the count was read can change the order: one z-order, two listeners, two
    // nodes added, one removed and a new scene. The bound allows one walk for each.
    EXPECT_LE(input.orderWalks(), walks + 7);
}

class MenuTest : public InputDispatcherTest {
protected:
    engine::SpriteMenuItem* button(int& activations) {
        auto* pressed = engine::Sprite::create("image/button.png");
        pressed->setPositionY(-5);
        auto* item =
            engine::SpriteMenuItem::create(engine::Sprite::create("image/button.png"), pressed,
                                           [&activations](engine::Ref*) { ++activations; });
        item->setPosition(136, 290); // 128 x 48: x 72..200, y 266..314
        return item;
    }
};

TEST_F(MenuTest, AnItemActivatesWhenTheTouchEndsOnIt) {
    int activations = 0;
    engine::Scene* scene = runScene();
    auto* below = Layer::create();
    scene->addChild(below);
    // This layer claims whatever reaches it, so an empty record proves that the menu let nothing
    // through.
    listen(below, "below", true, false);
    auto* item = button(activations);
    scene->addChild(engine::Menu::create({item}));

    backend->touchDown({136, 290});
    EXPECT_TRUE(item->isSelected());
    EXPECT_FALSE(item->normalImage()->isVisible());
    EXPECT_EQ(activations, 0);
    backend->touchUp({136, 290});
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(item->isSelected());

    backend->touchDown({136, 290});
    backend->touchMove({136, 400}); // off the item: released, nothing happens at the end
    EXPECT_FALSE(item->isSelected());
    backend->touchUp({136, 400});
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(heard.empty()); // the menu swallowed its touches

    backend->tap({20, 20}); // not on an item: goes on below
    EXPECT_EQ(heard, (std::vector<std::string>{"below:began", "below:ended"}));
}

TEST_F(MenuTest, ThePressFollowsASlidingTouchAndItsEndActivatesTheItemUnderIt) {
    int upper = 0;
    int lower = 0;
    auto* upperItem = button(upper);
    auto* lowerItem = button(lower);
    // At 48 points high this item covers y 166..214, well clear of the upper one at 266..314.
    lowerItem->setPositionY(190);
    runScene()->addChild(engine::Menu::create({upperItem, lowerItem}));

    backend->touchDown({136, 290});
    backend->touchMove({136, 190});
    EXPECT_FALSE(upperItem->isSelected());
    EXPECT_TRUE(lowerItem->isSelected());
    backend->touchUp({136, 190});
    EXPECT_EQ(upper, 0);
    EXPECT_EQ(lower, 1);

    backend->touchDown({136, 190});
    backend->touchMove({136, 400}); // off both: neither is pressed, the menu keeps the touch
    backend->touchMove({136, 290});
    // Coming back from empty space presses the item again, although the touch began on the other
    // one.
    EXPECT_TRUE(upperItem->isSelected());
    backend->touchUp({136, 290});
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 1);
}

// A picture smaller than a fingertip is pressed within 36 x 36 points around its centre; where
// two such areas overlap, the nearer button takes the touch, and a touch on a picture is its own.
TEST_F(MenuTest, SmallItemsTakeTouchesAcrossTheLeastTouchArea) {
    struct Case {
        engine::Vec2 at;
        std::vector<int> activations; // of the buttons at x 100 and 134, each 28 x 28
        bool below;
    };
    // Half of 36 is 18, so the areas span x 82..118 and 116..152 and overlap between 116 and 118.
    // At 116.5 the centres are 16.5 and 17.5 away and the first button wins; at 117.5 it is the
    // other way round. 81.5 and 258.5 lie 18.5 from the first centre and miss.
    const Case cases[] = {
        {{100, 240}, {1, 0}, false},    {{82.5f, 240}, {1, 0}, false},
        {{100, 257.5f}, {1, 0}, false}, {{81.5f, 240}, {0, 0}, true},
        {{100, 258.5f}, {0, 0}, true},  {{116.5f, 240}, {1, 0}, false},
        {{117.5f, 240}, {0, 1}, false}, {{151.5f, 240}, {0, 1}, false},
    };
    engine::Scene* scene = runScene();
    auto* below = Layer::create();
    scene->addChild(below);
    listen(below, "below", true, false);
    std::vector<int> activations(2, 0);
    std::vector<engine::MenuItem*> items;
    for (int i = 0; i < 2; ++i) {
        auto* item = engine::ImageMenuItem::create(
            "image/CloseNormal.png", "",
            [&activations, i](engine::Ref*) { ++activations[static_cast<std::size_t>(i)]; });
        item->setPosition(i == 0 ? 100 : 134, 240);
        items.push_back(item);
    }
    scene->addChild(engine::Menu::create(items));
    EXPECT_EQ(items[0]->getContentSize(), (engine::Size{28, 28})) << "the picture stays as it is";
    for (const Case& c : cases) {
        // Refills the same vector, which the handlers hold by reference.
        activations.assign(2, 0);
        heard.clear();
        backend->tap(c.at);
        EXPECT_EQ(activations, c.activations) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(!heard.empty(), c.below) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(MenuTest, HiddenItemsAndHiddenMenusDoNotReact) {
    int activations = 0;
    auto* item = button(activations);
    auto* menu = engine::Menu::create({item});
    runScene()->addChild(menu);
    item->setVisible(false);
    backend->tap({136, 290});
    // The item is shown again so that only the hidden menu can stop the second tap.
    item->setVisible(true);
    menu->setVisible(false);
    backend->tap({136, 290});
    EXPECT_EQ(activations, 0);
}

TEST_F(MenuTest, AToggleSwitchesBeforeItsHandlerRuns) {
    std::vector<std::size_t> seen;
    auto* on = engine::ImageMenuItem::create("image/sound.png", "image/sound.png", nullptr);
    auto* off = engine::ImageMenuItem::create("image/sound2.png", "image/sound2.png", nullptr);
    // Declared before create() because the handler refers to the variable itself and reads it at
    // the tap, when it has been set.
    engine::ToggleMenuItem* toggle = nullptr;
    toggle = engine::ToggleMenuItem::create(
        [&](engine::Ref*) { seen.push_back(toggle->getSelectedIndex()); }, {on, off});
    toggle->setPosition(136, 190);
    runScene()->addChild(engine::Menu::create({toggle}));
    backend->tap({136, 190});
    backend->tap({136, 190});
    backend->tap({136, 190});
    // The toggle starts at index 0, so a first entry of 1 shows the switch came before the
    // handler. Three taps end on index 1, the second picture.
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 0, 1}));
    EXPECT_EQ(toggle->describe()["image"], "image/sound2.png");
}

} // namespace
