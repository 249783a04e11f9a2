// A picture that node trees are drawn into, at the screen's pixel density.

#pragma once

#include "platform/Ref.h"
#include "platform/Texture.h"

namespace engine {

class Node;

// A picture that node trees are drawn into. Its size is in points; its pixels follow the
// screen's density. Rows are stored bottom-up: a sprite of its texture must be flipped
// vertically to show upright. Without a renderer (nothing is ever drawn) it stays empty.
class RenderTarget : public Ref {
public:
    static RenderTarget* create(int width, int height) {
        return createObject<RenderTarget>(width, height);
    }
    bool init(int width, int height);
    ~RenderTarget() override;

    // Clears the picture; drawing goes into it until end().
    void begin();
    // Draws node and its subtree as they would show on screen.
    void visit(Node* node);
    void end();

    Texture* getTexture() const { return texture_.get(); }

private:
    RefPtr<Texture> texture_;
    bool drawing_ = false;
};

} // namespace engine
