// Sprites: their picture from the texture cache, flips and drawing.

#include "platform/Sprite.h"

#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/TextureCache.h"

#include <nlohmann/json.hpp>

namespace engine {

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return Node::init();
}

bool Sprite::init(const std::string& picture) {
    if (!Sprite::init()) {
        return false;
    }
    setPicture(picture);
    return true;
}

bool Sprite::init(Texture* texture) {
    if (!Sprite::init()) {
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setPicture(const std::string& picture) {
    setTexture(Engine::instance().textures().get(picture));
    pictureName_ = picture;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // Assigned in place, not through a temporary: an animation changes the picture many times
    // a second, and the name's room is kept from one picture to the next.
    if (texture != nullptr) {
        pictureName_ = texture->source();
    } else {
        pictureName_.clear();
    }
    setContentSize(texture != nullptr ? texture->size() : Size{});
}

void Sprite::draw(Renderer& renderer, const Transform& world, float opacity) {
    if (texture_ != nullptr) {
        renderer.drawTexture(*texture_, world, getContentSize(), flipX_, flipY_, getColor(),
                             opacity);
    }
}

void Sprite::describeExtra(nlohmann::json& out) const {
    Node::describeExtra(out);
    out["flipX"] = flipX_;
    out["flipY"] = flipY_;
    if (!pictureName_.empty()) {
        out["image"] = pictureName_;
    }
}

} // namespace engine
