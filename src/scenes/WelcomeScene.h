#pragma once

// The title screen: start and the sound toggle.

#include "platform/Scene.h"

namespace engine {
class ToggleMenuItem;
}

namespace coopdash {

// The title screen: the title over the sky and the earth, a start button that leads to level
// selection, and the sound toggle (SoundSwitch), which starts as the sound was stored. Any key
// ends the application.
class WelcomeScene : public engine::Scene {
public:
    static WelcomeScene* create() { return engine::createObject<WelcomeScene>(); }
    bool init() override;
    const char* className() const override { return "WelcomeScene"; }
    void onEnter() override;

    void menuStartCallback(engine::Ref* sender);
    // Called by the toggle once it has switched the sound (SoundSwitch) and its picture.
    void menuMusicCallback(engine::Ref* sender);

    bool isSoundOn() const { return soundOn; }
    void describeState(nlohmann::json& state) const override;

private:
    // What the toggle shows: true with the speaker, false with it struck through. A new scene
    // takes it from the effect volume as it stands, so it never shows sound on while muted.
    bool soundOn = true;
};

} // namespace coopdash
