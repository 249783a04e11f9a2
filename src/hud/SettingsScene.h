#pragma once

// The settings a player expects, reached from the title screen and the pause scene.

#include "platform/Scene.h"

namespace engine {
class BitmapLabel;
class Menu;
class MenuItem;
class Node;
class ToggleMenuItem;
} // namespace engine

namespace coopdash {

class FirstPlayHint;

// The settings: the sound's volume in steps, vibration, reduced motion, full screen (where the
// device has a window to change) and "how to play", which shows the first-play hint again for
// the device in use. Each is stored as it changes. Pushed over the scene it was opened from;
// its back arrow and the back key pop it (the back key takes the hint away first, while it
// shows).
class SettingsScene : public engine::Scene {
public:
    static SettingsScene* create() { return engine::createObject<SettingsScene>(); }
    // The gear button that opens the settings over the running scene, at its own position.
    static engine::MenuItem* createGearButton();
    bool init() override;
    const char* className() const override { return "SettingsScene"; }
    void describeState(nlohmann::json& state) const override;

    void menuVolumeDownCallback(engine::Ref* sender);
    void menuVolumeUpCallback(engine::Ref* sender);
    void menuHowToPlayCallback(engine::Ref* sender);
    void menuBackCallback(engine::Ref* sender);

private:
    // One row: its caption at the left, at height y.
    void addCaption(const char* text, float y);
    void showVolume();
    void hintGone();

    engine::Node* rows_ = nullptr; // the captions and the menu, hidden while the hint shows
    engine::BitmapLabel* volume_ = nullptr;
    engine::ToggleMenuItem* vibration_ = nullptr;
    FirstPlayHint* hint_ = nullptr;
};

} // namespace coopdash
