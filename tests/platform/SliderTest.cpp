// The slider: touches and drags along its track, values from code, its range and pictures.

#include "platform/widgets/Slider.h"

#include "platform/input/Listeners.h"
#include "support/EngineFixture.h"
#include "support/ScreenPixels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

using engine::Color3;
using engine::Slider;
using engine::Vec2;

// tests/data/slider: a 100 x 10 track, a 100 x 8 progress bar, a 16 x 20 thumb.
// Placed at (136, 240), the track runs from x 86 to 186 and y 235 to 245.
class SliderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Assets::setRoot(COOPDASH_TEST_DATA);
        scene = runScene();
    }

    Slider* addSlider(engine::Node* parent = nullptr) {
        Slider* slider =
            Slider::create("slider/track.png", "slider/progress.png", "slider/thumb.png");
        slider->setPosition(136, 240);
        slider->addValueChangedHandler(
            [this](Slider* sender) { sent.push_back(sender->getValue()); });
        (parent != nullptr ? parent : scene)->addChild(slider);
        return slider;
    }

    // A touch listener on a node drawn beneath everything added after it: it claims every
    // touch that reaches it.
    int* addListenerBelow() {
        engine::Node* below = engine::Node::create();
        scene->addChild(below, -1);
        auto* listener = engine::TouchListener::create();
        listener->onBegan = [this](const engine::Touch&) {
            ++heardBelow;
            return true;
        };
        eng().input().add(listener, below);
        return &heardBelow;
    }

    Color3 pixelAt(int x, int y) { return ScreenPixels::grab(*backend).at(x, y); }

    engine::Scene* scene = nullptr;
    std::vector<float> sent;
    int heardBelow = 0;
};

TEST_F(SliderTest, ATouchSetsTheValueFromItsPlaceAlongTheTrack) {
    struct Case {
        float x;
        float y;
        float before;
        float after;
    };
    const Case cases[] = {
        {86, 240, 0.5f, 0},
        {186, 240, 0.5f, 1},
        {136, 240, 0, 0.5f},
        {111, 236, 0.5f, 0.25f},
        {80, 240, 0.5f, 0.5f},   // past the track's left end, clear of the
                                 // thumb: ignored
        {80, 240, 0, 0},         // the same place on the thumb (at 0): taken, clamped
        {140, 248, 0.5f, 0.54f}, // on the thumb (at 0.5), above the track
    };
    Slider* slider = addSlider();
    EXPECT_EQ(slider->getContentSize(), (engine::Size{100, 10}));
    for (const Case& c : cases) {
        SCOPED_TRACE("touch at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        slider->setValue(c.before);
        backend->tap({c.x, c.y});
        EXPECT_FLOAT_EQ(slider->getValue(), c.after);
    }
}

TEST_F(SliderTest, DraggingChangesTheValueContinuouslyAndReportsEachChange) {
    Slider* slider = addSlider();
    backend->touchDown({96, 240});
    backend->touchMove({146, 240});
    backend->touchMove({146, 240}); // no change, nothing sent
    backend->touchMove({400, 300}); // far past the right end, off the track
    backend->touchMove({0, 240});   // far past the left end
    backend->touchUp({111, 240});
    ASSERT_EQ(sent.size(), 5u);
    const float expected[] = {0.1f, 0.6f, 1, 0, 0.25f};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_FLOAT_EQ(sent[i], expected[i]) << "change " << i;
    }
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
}

TEST_F(SliderTest, ValuesSetFromCodeAreClampedAndSendNothing) {
    Slider* slider = addSlider();
    const float given[] = {0.3f, 5, -1, 1, 0};
    const float kept[] = {0.3f, 1, 0, 1, 0};
    for (std::size_t i = 0; i < std::size(given); ++i) {
        slider->setValue(given[i]);
        EXPECT_FLOAT_EQ(slider->getValue(), kept[i]);
    }
    slider->setValue(0.4f);
    slider->setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.4f);
    EXPECT_EQ(warningsContaining("not a number"), 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(slider->describe()["state"], (nlohmann::json{{"value", 0.4f}}));
    EXPECT_EQ(slider->describe()["class"], "Slider");
}

TEST_F(SliderTest, TheAllowedRangeLimitsTouchesOnlyWithinZeroToOne) {
    Slider* slider = addSlider();
    slider->setMaximumAllowedValue(5);
    slider->setMinimumAllowedValue(0);
    backend->tap({186, 240});
    EXPECT_FLOAT_EQ(slider->getValue(), 1); // the whole track stays usable
    backend->tap({86, 240});
    EXPECT_FLOAT_EQ(slider->getValue(), 0);

    slider->setMaximumAllowedValue(0.5f);
    slider->setMinimumAllowedValue(0.2f);
    backend->tap({186, 240});
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    backend->tap({86, 240});
    EXPECT_FLOAT_EQ(slider->getValue(), 0.2f);
    slider->setValue(0.9f); // code is not held to it
    EXPECT_FLOAT_EQ(slider->getValue(), 0.9f);

    slider->setMinimumAllowedValue(0.8f); // would cross the maximum
    slider->setMaximumAllowedValue(0.1f); // would cross the minimum
    EXPECT_FLOAT_EQ(slider->getMinimumAllowedValue(), 0.2f);
    EXPECT_FLOAT_EQ(slider->getMaximumAllowedValue(), 0.5f);
    EXPECT_EQ(warningsContaining("refused"), 2);
}

TEST_F(SliderTest, TouchesItDoesNotTakeGoOnToTheListenersBelow) {
    struct Case {
        const char* what;
        Vec2 at;
        bool hideSlider;
        bool hideParent;
        bool sliderTakes;
    };
    const Case cases[] = {
        {"on the track", {120, 240}, false, false, true},
        {"above the track, within its 24-point touch height", {120, 251.5f}, false, false, true},
        {"above the track's touch height", {120, 252.5f}, false, false, false},
        {"right of the track", {190, 240}, false, false, false},
        {"slider hidden", {120, 240}, true, false, false},
        {"parent hidden", {120, 240}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heardBelow = 0;
        sent.clear();
        addListenerBelow();
        engine::Node* parent = engine::Node::create();
        scene->addChild(parent);
        Slider* slider = addSlider(parent);
        slider->setVisible(!c.hideSlider);
        parent->setVisible(!c.hideParent);
        backend->tap(c.at);
        EXPECT_EQ(heardBelow, c.sliderTakes ? 0 : 1);
        EXPECT_EQ(sent.size(), c.sliderTakes ? 1u : 0u);
        EXPECT_FLOAT_EQ(slider->getValue(), c.sliderTakes ? 0.34f : 0);
        scene->removeAllChildren();
    }
}

TEST_F(SliderTest, TouchesAreReadInTheSlidersOwnSpace) {
    // Inside a parent at (-100, -200) scaled 2: the track spans x 72 to 272 on screen.
    engine::Node* parent = engine::Node::create();
    parent->setPosition(-100, -200);
    parent->setScale(2);
    scene->addChild(parent);
    Slider* slider = addSlider(parent);
    backend->tap({122, 280});
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    backend->tap({60, 280}); // left of the track, clear of the thumb
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
}

TEST_F(SliderTest, DrawsTheProgressUpToTheValueAndTheThumbAtIt) {
    Slider* slider = addSlider();
    slider->setValue(0.25f);
    frames(1);
    // Screen row 240 is y 240. Progress up to x 111, the thumb centred there.
    Color3 progress = pixelAt(100, 240);
    Color3 track = pixelAt(160, 240);
    Color3 thumb = pixelAt(111, 240);
    EXPECT_EQ(progress, (Color3{90, 200, 90}));
    EXPECT_EQ(track, (Color3{70, 70, 80}));
    EXPECT_EQ(thumb, (Color3{250, 160, 40}));
    EXPECT_EQ(pixelAt(125, 240), track); // past the thumb: track, not progress
}

TEST_F(SliderTest, MissingPicturesAreReportedAndLeaveAnUntouchableSlider) {
    addListenerBelow();
    Slider* slider = Slider::create("slider/none.png", "slider/none.png", "slider/nothumb.png");
    ASSERT_NE(slider, nullptr);
    slider->setPosition(136, 240);
    scene->addChild(slider);
    backend->tap({136, 240});
    frames(1);
    EXPECT_EQ(slider->getContentSize(), (engine::Size{0, 0}));
    EXPECT_EQ(heardBelow, 1);
    EXPECT_EQ(warningsContaining("slider/none.png"), 1);
    EXPECT_EQ(warningsContaining("slider/nothumb.png"), 1);
}

} // namespace
