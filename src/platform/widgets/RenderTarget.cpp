// Render targets: their texture on the renderer and drawing node trees into it.

#include "platform/widgets/RenderTarget.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"

#include <cmath>

namespace engine {

// Draws node trees into a texture between begin() and end(). The texture is sized once, in points
// times density: 100 x 50 at density 2.5 makes 250 x 125 pixels. drawing_ pairs the calls: a
// second begin(), or a visit() or end() outside a pair, does nothing.
bool RenderTarget::init(int width, int height) {
    Renderer* renderer = Engine::instance().renderer();
    float density = renderer != nullptr ? renderer->pixelsPerPoint() : 1.0f;
    int pixelWidth = static_cast<int>(std::lround(static_cast<float>(width) * density));
    int pixelHeight = static_cast<int>(std::lround(static_cast<float>(height) * density));
    texture_ =
        Texture::renderTarget(renderer != nullptr ? renderer->sdl() : nullptr, pixelWidth,
                              pixelHeight, {static_cast<float>(width), static_cast<float>(height)});
    return true;
}

RenderTarget::~RenderTarget() {
    // Otherwise the renderer would be left on this target after its owner is gone.
    if (drawing_) {
        end();
    }
}

void RenderTarget::begin() {
    Renderer* renderer = Engine::instance().renderer();
    if (renderer == nullptr || drawing_) {
        return;
    }
    drawing_ = true;
    renderer->beginTarget(*texture_);
}

void RenderTarget::visit(Node* node) {
    Renderer* renderer = Engine::instance().renderer();
    if (renderer == nullptr || !drawing_ || node == nullptr) {
        return;
    }
    // The parent's world transform puts the node where it stands in its scene. Inherited opacity
    // starts at 1, so the ancestors' opacity is not applied.
    Node* parent = node->getParent();
    node->visit(*renderer, parent != nullptr ? parent->nodeToWorldTransform() : Transform{}, 1.0f);
}

void RenderTarget::end() {
    Renderer* renderer = Engine::instance().renderer();
    if (renderer == nullptr || !drawing_) {
        return;
    }
    drawing_ = false;
    renderer->endTarget();
}

} // namespace engine
