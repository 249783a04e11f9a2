// The window kept between runs: what a new window is given back, and what is stored as it
// changes, on a window that only records what it is asked.

#include "app/WindowMemory.h"

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "support/EngineFixture.h"
#include "vocabulary/SettingsKeys.h"

namespace {

namespace keys = coopdash::settings;
using coopdash::WindowMemory;

// The tests put this window behind the engine's window mode, next to an in-memory settings store,
// and check both directions of WindowMemory: restore() hands stored values to the window, and
// later changes bring the window's state back into the store. The window's plain fields are read
// as the result and also written directly to play the part of the user. In each test restore()
// runs before a change is made or reported.
struct RecordingWindow : engine::WindowMode::Window {
    bool isFullscreen() const override { return full; }
    void setFullscreen(bool on) override { full = on; }
    engine::Size windowedSize() const override { return size; }
    void setWindowedSize(engine::Size pixels) override { size = pixels; }
    bool full = false;
    engine::Size size{544, 960};
};

class WindowMemoryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng().setSettings(engine::SettingsStore::inMemory());
        eng().windowMode().setWindow(&window);
    }
    void TearDown() override {
        // The window mode holds the address of a fixture member, so it is detached before that
        // member is destroyed.
        eng().windowMode().setWindow(nullptr);
        EngineTest::TearDown();
    }
    engine::SettingsStore& store() { return eng().settings(); }

    RecordingWindow window;
};

TEST_F(WindowMemoryTest, ANewWindowGetsTheStoredSizeAndFullScreenUnlessTheCommandLineChose) {
    store().setInt(keys::kWindowWidth, 600);
    store().setInt(keys::kWindowHeight, 1000);
    store().setBool(keys::kWindowFullScreen, true);
    // With true the stored values are left unapplied: the window keeps its own 544 and stays
    // windowed.
    WindowMemory::restore(true);
    EXPECT_FALSE(window.full);
    EXPECT_EQ(window.size.width, 544);

    WindowMemory::restore(false);
    EXPECT_TRUE(window.full);
    EXPECT_EQ(window.size.width, 600);
    EXPECT_EQ(window.size.height, 1000);

    store().setInt(keys::kWindowWidth, 5); // edited by hand: kept within what a window can be
    WindowMemory::restore(false);
    // A stored 5 is raised to the smallest size rather than ignored.
    EXPECT_EQ(window.size.width, engine::WindowMode::kSmallest);
}

TEST_F(WindowMemoryTest, TheWindowIsKeptAsItChangesAndAsItCloses) {
    WindowMemory::restore(false);
    eng().windowMode().changed();
    EXPECT_FALSE(store().has(keys::kWindowWidth)) << "a window as it opened writes nothing";
    EXPECT_FALSE(store().has(keys::kWindowFullScreen));
    eng().windowMode().setFullscreen(true);
    EXPECT_TRUE(store().getBool(keys::kWindowFullScreen, false));
    EXPECT_FALSE(store().has(keys::kWindowWidth));

    window.size = {700, 900}; // resized by the player, then left full screen and closed
    eng().windowMode().setFullscreen(false);
    // The size was written straight into the window, which notifies nobody, so the change has to
    // be reported here.
    eng().windowMode().changed();
    // The fallbacks here differ from the expected values, so a key that was never written fails
    // too.
    EXPECT_FALSE(store().getBool(keys::kWindowFullScreen, true));
    EXPECT_EQ(store().getInt(keys::kWindowWidth, 0), 700);
    EXPECT_EQ(store().getInt(keys::kWindowHeight, 0), 900);
}

TEST_F(WindowMemoryTest, WithoutAWindowNothingIsStored) {
    eng().windowMode().setWindow(nullptr);
    WindowMemory::restore(false);
    eng().windowMode().setFullscreen(true);
    eng().windowMode().changed();
    EXPECT_FALSE(eng().windowMode().isFullscreen());
    EXPECT_EQ(store().getInt(keys::kWindowWidth, -1), -1);
}

} // namespace
