// The slider's drawing and the touches that drag its value.

#include "platform/widgets/Slider.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/TextureCache.h"
#include "platform/input/Listeners.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

// Shows a value from 0 to 1 as a cut progress picture and a thumb over a track, and lets touches
// drag it. The track's size becomes the node's size, which both drawing and touch conversion
// measure against. touchBegan decides whether to claim a touch; from then on its start, moves and
// end all go through valueFromTouch, the one place that calls the handlers.
bool Slider::init(const std::string& track, const std::string& progress, const std::string& thumb) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    TextureCache& textures = Engine::instance().textures();
    track_ = textures.get(track);
    progress_ = textures.get(progress);
    thumb_ = textures.get(thumb);
    setContentSize(track_ != nullptr ? track_->size() : Size{});

    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
    listener->onBegan = [this](const Touch& touch) { return touchBegan(touch); };
    listener->onMoved = [this](const Touch& touch) { valueFromTouch(touch); };
    listener->onEnded = [this](const Touch& touch) { valueFromTouch(touch); };
    Engine::instance().input().add(listener, this);
    return true;
}

// Sets the value from code: the handlers are not called and the allowed range is not applied, only
// 0 to 1. NaN is refused first because std::clamp would let it through.
void Slider::setValue(float value) {
    if (std::isnan(value)) {
        Log::warn("Slider: setValue with a value that is not a number; it stays at " +
                  std::to_string(value_));
        return;
    }
    value_ = std::clamp(value, 0.0f, 1.0f);
}

// Keeps minimum <= maximum, which std::clamp in valueFromTouch requires. Order matters when moving
// the range: from 0.2..0.4 to 0.6..0.8, set the maximum first, or 0.6 is refused. The current
// value is not moved; the limit applies from the next touch.
void Slider::setMinimumAllowedValue(float value) {
    if (std::isnan(value) || value > maximumAllowed_) {
        Log::warn("Slider: minimum allowed value " + std::to_string(value) +
                  " refused: it must be a number no greater than the maximum allowed value " +
                  std::to_string(maximumAllowed_));
        return;
    }
    minimumAllowed_ = value;
}

void Slider::setMaximumAllowedValue(float value) {
    if (std::isnan(value) || value < minimumAllowed_) {
        Log::warn("Slider: maximum allowed value " + std::to_string(value) +
                  " refused: it must be a number no less than the minimum allowed value " +
                  std::to_string(minimumAllowed_));
        return;
    }
    maximumAllowed_ = value;
}

void Slider::addValueChangedHandler(ValueChangedHandler handler) {
    // Calling an empty std::function throws, so empty ones are not stored.
    if (handler) {
        handlers_.push_back(std::move(handler));
    }
}

Rect Slider::thumbBox() const {
    if (thumb_ == nullptr) {
        return {};
    }
    Size size = getContentSize();
    Size thumb = thumb_->size();
    // The thumb is centred on the value and may overhang the track: with a 200 x 10 track, a 20 x
    // 20 thumb and value 0.25, its origin is (40, -5).
    return {{value_ * size.width - thumb.width / 2, (size.height - thumb.height) / 2}, thumb};
}

bool Slider::touchBegan(const Touch& touch) {
    if (!isShownWithAncestors()) {
        return false;
    }
    // Hit-tested in the parent's space, the space the bounding box is in.
    Vec2 inParent =
        getParent() != nullptr ? getParent()->convertToNodeSpace(touch.location) : touch.location;
    Rect thumbInParent = nodeToParentTransform().apply(thumbBox());
    // Only the height is grown, so a thin track is easier to hit without reaching past its ends.
    // The thumb is tested separately because it can overhang them.
    bool onTrack = getContentSize().width > 0 &&
                   grownTo(getBoundingBox(), {0, kLeastTrackTouchHeight}).contains(inParent);
    bool onThumb = thumb_ != nullptr && thumbInParent.contains(inParent);
    if (!onTrack && !onThumb) {
        return false;
    }
    // The value jumps to the touch at once, before any movement.
    valueFromTouch(touch);
    return true;
}

void Slider::valueFromTouch(const Touch& touch) {
    float width = getContentSize().width;
    if (width <= 0) {
        return;
    }
    // Limits may lie outside 0 to 1, so they are cut to it here; this cannot reverse their order.
    float low = std::clamp(minimumAllowed_, 0.0f, 1.0f);
    float high = std::clamp(maximumAllowed_, 0.0f, 1.0f);
    // At x = 150 on a width of 200 the touch asks for 0.75; a maximum of 0.6 makes it 0.6.
    // Dragging further gives the same value, so the handlers are not called again.
    float value = std::clamp(convertToNodeSpace(touch.location).x / width, low, high);
    if (value == value_) {
        return;
    }
    value_ = value;
    // A handler may remove this slider; it lives until they have all run. Handlers added
    // meanwhile wait for the next change.
    RefPtr<Slider> keep(this);
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Called through a copy, since a handler that adds another may make the vector reallocate
        // and destroy the function being run.
        ValueChangedHandler handler = handlers_[i];
        handler(this);
    }
}

void Slider::draw(Renderer& renderer, const Transform& world, float opacity) {
    const Size size = getContentSize();
    const Color3 tint = getColor();
    if (track_ != nullptr) {
        renderer.drawTexture(*track_, world, size, false, false, tint, opacity);
    }
    if (progress_ != nullptr && progress_->pixelWidth() > 0) {
        // Whole source pixels, drawn at their own width, so the picture is cut, not squeezed.
        int shown =
            static_cast<int>(std::lround(value_ * static_cast<float>(progress_->pixelWidth())));
        // Below half a source pixel nothing is drawn. With 100 pixels over 50 points, value 0.33
        // shows 33 pixels at 16.5 points wide.
        if (shown > 0) {
            Size full = progress_->size();
            float width = full.width * static_cast<float>(shown) /
                          static_cast<float>(progress_->pixelWidth());
            Rect local{{0, (size.height - full.height) / 2}, {width, full.height}};
            renderer.drawTextureRegion(*progress_, 0, 0, shown, progress_->pixelHeight(), world,
                                       local, tint, opacity);
        }
    }
    // Drawn last, so the thumb lies over the end of the progress picture.
    if (thumb_ != nullptr) {
        Rect box = thumbBox();
        renderer.drawTexture(*thumb_, world.then(Transform{1, 1, box.origin.x, box.origin.y}),
                             box.size, false, false, tint, opacity);
    }
}

void Slider::describeState(nlohmann::json& state) const {
    state["value"] = value_;
}

} // namespace engine
