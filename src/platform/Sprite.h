// The node that shows a picture, centred on its position.

#pragma once

#include "platform/Node.h"
#include "platform/Texture.h"

#include <string>

namespace engine {

// A node that shows a picture, centred on its position. Its content size is the picture's size;
// a sprite whose picture is missing shows nothing and has size 0 (the cache reports the file).
class Sprite : public Node {
public:
    static Sprite* create() { return createObject<Sprite>(); }
    static Sprite* create(const std::string& picture) { return createObject<Sprite>(picture); }
    static Sprite* createWithTexture(Texture* texture) { return createObject<Sprite>(texture); }
    bool init() override;
    bool init(const std::string& picture);
    bool init(Texture* texture);

    const char* className() const override { return "Sprite"; }

    // Shows the picture of that asset name.
    void setPicture(const std::string& picture);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The picture it is meant to show now: the asset name, "render-target", or empty for none.
    const std::string& pictureName() const { return pictureName_; }

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& renderer, const Transform& world, float opacity) override;
    void describeExtra(nlohmann::json& out) const override;

private:
    RefPtr<Texture> texture_;
    std::string pictureName_;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine
