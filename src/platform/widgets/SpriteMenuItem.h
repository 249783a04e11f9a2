// A button drawn by sprites: one at rest, one while pressed.

#pragma once

#include "platform/widgets/MenuItem.h"

namespace engine {

class Sprite;

// A button drawn by sprites: the normal one at rest, the pressed one (if any) while pressed.
// Both sit with their lower-left corner at the item's corner, shifted by their own position;
// the item is as large as the normal sprite.
class SpriteMenuItem : public MenuItem {
public:
    static SpriteMenuItem* create(Sprite* normal, Sprite* pressed, Handler handler) {
        return createObject<SpriteMenuItem>(normal, pressed, std::move(handler));
    }
    bool init(Sprite* normal, Sprite* pressed, Handler handler);
    const char* className() const override { return "SpriteMenuItem"; }

    void selected() override;
    void unselected() override;
    Sprite* normalImage() const { return normal_; }
    Sprite* pressedImage() const { return pressed_; }
    void describeExtra(nlohmann::json& out) const override;

private:
    Sprite* normal_ = nullptr; // children
    Sprite* pressed_ = nullptr;
};

// A sprite button made from two picture files.
class ImageMenuItem : public SpriteMenuItem {
public:
    static ImageMenuItem* create(const std::string& normal, const std::string& pressed,
                                 Handler handler) {
        return createObject<ImageMenuItem>(normal, pressed, std::move(handler));
    }
    bool init(const std::string& normal, const std::string& pressed, Handler handler);
    const char* className() const override { return "ImageMenuItem"; }
};

} // namespace engine
