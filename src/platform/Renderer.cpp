// Drawing textures, rectangles and render targets through SDL's renderer, with a faster path
// for its software renderer.

#include "platform/Renderer.h"

#include "platform/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {

// Maps rectangles from points to pixels and draws them through SDL, or lets copier_ try texture
// copies first when SDL's renderer is the software one. All drawing reads its mapping from
// current_: setViewport sets it for the screen, beginTarget saves it in saved_ and puts the
// target's in its place, and endTarget brings it back. screen_ holds the output size and clip that
// output() reports to copier_ while no target is bound. A frame therefore starts with setViewport,
// and each beginTarget needs a matching endTarget.
Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        copier_ = std::make_unique<TextureCopier>(renderer);
    }
    // Unclipped until setViewport.
    if (SDL_GetRendererOutputSize(renderer, &screen_.width, &screen_.height) == 0) {
        screen_.clip = {0, 0, screen_.width, screen_.height};
    }
}

Renderer::~Renderer() {
    Texture::forgetRenderer(renderer_);
}

void Renderer::setViewport(Vec2 visibleOrigin, Size visibleSize, float pixelsPerPoint,
                           Vec2 pixelOffset) {
    current_.origin = visibleOrigin;
    current_.size = visibleSize;
    current_.scale = pixelsPerPoint;
    current_.offset = pixelOffset;
    // Edges rounded to the nearest pixel: a pixel more than half inside the area belongs to it.
    // SDL keeps this clip for the screen alone: a render target bound later draws unclipped,
    // and the clip comes back with the screen.
    auto left = std::lround(pixelOffset.x);
    auto top = std::lround(pixelOffset.y);
    auto right = std::lround(pixelOffset.x + visibleSize.width * pixelsPerPoint);
    auto bottom = std::lround(pixelOffset.y + visibleSize.height * pixelsPerPoint);
    // The size is the difference of the rounded edges, not a rounded size: offset 10.4 and a width
    // of 20.3 pixels give edges 10 and 31, so 21 pixels, where rounding the width would give 20.
    SDL_Rect clip{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top)};
    SDL_RenderSetClipRect(renderer_, &clip);
    // The screen's size, read while it is bound (SDL gives a render target's otherwise).
    if (current_.target == nullptr) {
        SDL_GetRendererOutputSize(renderer_, &screen_.width, &screen_.height);
    }
    const SDL_Rect all{0, 0, screen_.width, screen_.height};
    SDL_IntersectRect(&clip, &all, &screen_.clip);
    if (copier_ != nullptr) {
        copier_->nextFrame();
    }
}

std::size_t Renderer::keptCopies() const {
    return copier_ != nullptr ? copier_->keptCount() : 0;
}

TextureCopier::Output Renderer::output() const {
    if (current_.target == nullptr) {
        return screen_;
    }
    // SDL draws into a render target unclipped.
    const int width = current_.target->pixelWidth();
    const int height = current_.target->pixelHeight();
    return {width, height, SDL_Rect{0, 0, width, height}};
}

void Renderer::toPixels(Rect points, float& x, float& y, float& w, float& h) const {
    const Mapping& m = current_;
    w = points.size.width * m.scale;
    h = points.size.height * m.scale;
    x = m.offset.x + (points.origin.x - m.origin.x) * m.scale;
    if (m.bottomUp) {
        // Example with height 100, scale 2 and no offset: a rectangle at y 10, 20 high, starts at
        // pixel row 20 here, but at (100 - 30) * 2 = 140 on the screen, where y is flipped.
        y = m.offset.y + (points.origin.y - m.origin.y) * m.scale;
    } else {
        y = m.offset.y +
            (m.size.height - (points.origin.y + points.size.height - m.origin.y)) * m.scale;
    }
}

void Renderer::clear(Color3 color) {
    // SDL_RenderClear ignores the clip rectangle, so this also paints the bars outside the visible
    // area.
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, 255);
    SDL_RenderClear(renderer_);
}

namespace {

std::uint8_t toByte(float unit) {
    // Clamped before narrowing: 1.2 gives 306, which becomes 255 instead of wrapping to 50. 0.5
    // gives 128.
    return static_cast<std::uint8_t>(std::clamp(std::lround(unit * 255.0f), 0L, 255L));
}
} // namespace

void Renderer::drawTextureRegion(Texture& texture, int srcX, int srcY, int srcW, int srcH,
                                 const Transform& world, Rect local, Color3 tint, float opacity) {
    SDL_Texture* sdlTexture = texture.on(renderer_);
    // A texture cannot be the source while it is the bound target, so drawing it into itself is
    // skipped.
    if (sdlTexture == nullptr || opacity <= 0 || &texture == current_.target) {
        return;
    }
    float x, y, w, h;
    toPixels(world.apply(local), x, y, w, h);
    int flip = SDL_FLIP_NONE;
    if (world.scaleX < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    // A bottom-up target needs a vertical flip of its own. Together with a negative scaleY the two
    // cancel, hence the inequality.
    if ((world.scaleY < 0) != current_.bottomUp) {
        flip |= SDL_FLIP_VERTICAL;
    }
    const SDL_Rect src{srcX, srcY, srcW, srcH};
    const SDL_FRect dst{x, y, w, h};
    const std::uint8_t alpha = toByte(opacity);
    // copy may return false, and then SDL draws the same rectangles below.
    if (copier_ != nullptr && ownCopies_ &&
        copier_->copy(texture, src, dst, flip, tint, alpha, output())) {
        return;
    }
    // The tint and alpha stay on the SDL texture after a draw, so they are set before every copy;
    // otherwise the last sprite's values would carry over.
    SDL_SetTextureColorMod(sdlTexture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(sdlTexture, alpha);
    SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

void Renderer::drawTexture(Texture& texture, const Transform& world, Size size, bool flipX,
                           bool flipY, Color3 tint, float opacity) {
    Transform flipped = world;
    Rect local{{0, 0}, size};
    // Express the flips as a mirrored mapping of the same rectangle.
    if (flipX) {
        // With width 40, x becomes 40 - x: the span 0 to 40 lands on itself and just the sign of
        // the scale changes, which drawTextureRegion turns into an SDL flip.
        flipped = world.then(Transform{-1, 1, size.width, 0});
    }
    if (flipY) {
        flipped = flipped.then(Transform{1, -1, 0, size.height});
    }
    drawTextureRegion(texture, 0, 0, texture.pixelWidth(), texture.pixelHeight(), flipped, local,
                      tint, opacity);
}

SDL_FRect Renderer::prepareRect(Rect points, Color3 color, float alpha) {
    float x, y, w, h;
    toPixels(points, x, y, w, h);
    // Without blending, SDL would write the colour over the pixels and alpha would not mix it with
    // them.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, toByte(alpha));
    return SDL_FRect{x, y, w, h};
}

void Renderer::fillRect(Rect points, Color3 color, float alpha) {
    SDL_FRect rect = prepareRect(points, color, alpha);
    SDL_RenderFillRectF(renderer_, &rect);
}

void Renderer::strokeRect(Rect points, Color3 color, float alpha) {
    SDL_FRect rect = prepareRect(points, color, alpha);
    SDL_RenderDrawRectF(renderer_, &rect);
}

void Renderer::beginTarget(Texture& target) {
    saved_.push_back(current_);
    SDL_Texture* sdlTarget = target.on(renderer_);
    SDL_SetRenderTarget(renderer_, sdlTarget);
    // Pixels per point from the width alone: 200 pixels over 100 points give 2. An empty target
    // falls back to 1 to avoid dividing by zero.
    float scale = target.size().width > 0
                      ? static_cast<float>(target.pixelWidth()) / target.size().width
                      : 1.0f;
    current_ = Mapping{{0, 0}, target.size(), scale, {0, 0}, true, &target};
    // Starts the target fully transparent, so parts left undrawn stay see-through when its picture
    // is drawn later.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
}

void Renderer::endTarget() {
    if (saved_.empty()) {
        return;
    }
    if (copier_ != nullptr) {
        // Must come before current_ is restored, as current_.target still names the finished
        // target here and SDL still has it bound.
        current_.target->keepDrawnPixels(renderer_);
    }
    current_ = saved_.back();
    saved_.pop_back();
    // Returns to the outer target when targets are nested, or to the screen when target is null.
    // The outer target is not cleared again, so what was drawn into it before remains.
    SDL_SetRenderTarget(renderer_,
                        current_.target != nullptr ? current_.target->on(renderer_) : nullptr);
}

} // namespace engine
