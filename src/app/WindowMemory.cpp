// Storing the window's full screen and size, and giving them back.

#include "app/WindowMemory.h"

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "vocabulary/SettingsKeys.h"

#include <cmath>

namespace coopdash {

using engine::Engine;

namespace {
// The window as it opened, before restore gave it anything: what keep compares with while
// nothing is stored, so that a run that never changes the window writes nothing.
engine::Size opened;
} // namespace

void WindowMemory::restore(bool chosen) {
    Engine& engine = Engine::instance();
    engine::WindowMode& window = engine.windowMode();
    if (!window.hasWindow()) {
        return;
    }
    opened = window.windowedSize();
    if (!chosen) {
        engine::SettingsStore& store = engine.settings();
        int width = store.getInt(settings::kWindowWidth, 0);
        int height = store.getInt(settings::kWindowHeight, 0);
        if (width > 0 && height > 0) {
            window.setWindowedSize({static_cast<float>(width), static_cast<float>(height)});
        }
        if (store.getBool(settings::kWindowFullScreen, false)) {
            window.setFullscreen(true);
        }
    }
    window.setChangeHandler(&WindowMemory::keep);
}

void WindowMemory::keep() {
    Engine& engine = Engine::instance();
    engine::WindowMode& window = engine.windowMode();
    if (!window.hasWindow()) {
        return;
    }
    engine::SettingsStore& store = engine.settings();
    bool full = window.isFullscreen();
    if (store.getBool(settings::kWindowFullScreen, false) != full) {
        store.setBool(settings::kWindowFullScreen, full);
    }
    engine::Size size = window.windowedSize();
    const std::pair<const char*, float> sides[] = {{settings::kWindowWidth, size.width},
                                                   {settings::kWindowHeight, size.height}};
    const float openedSides[] = {opened.width, opened.height};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& [key, pixels] = sides[i];
        int whole = static_cast<int>(std::lround(pixels));
        int before = static_cast<int>(std::lround(openedSides[i]));
        if (whole > 0 && store.getInt(key, before) != whole) {
            store.setInt(key, whole);
        }
    }
}

} // namespace coopdash
