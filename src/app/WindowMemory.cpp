// Storing the window's full screen and size, and giving them back.

#include "app/WindowMemory.h"

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "vocabulary/SettingsKeys.h"

#include <cmath>

namespace coopdash {

using engine::Engine;

void WindowMemory::restore(bool chosen) {
    Engine& engine = Engine::instance();
    engine::WindowMode& window = engine.windowMode();
    if (!window.hasWindow()) {
        return;
    }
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
    if (store.getBool(settings::kWindowFullScreen, !full) != full) {
        store.setBool(settings::kWindowFullScreen, full);
    }
    engine::Size size = window.windowedSize();
    const std::pair<const char*, float> sides[] = {{settings::kWindowWidth, size.width},
                                                   {settings::kWindowHeight, size.height}};
    for (const auto& [key, pixels] : sides) {
        int whole = static_cast<int>(std::lround(pixels));
        if (whole > 0 && store.getInt(key, 0) != whole) {
            store.setInt(key, whole);
        }
    }
}

} // namespace coopdash
