// A horizontal control for a value from 0 to 1, drawn from track, progress and thumb pictures.

#pragma once

#include "platform/Node.h"
#include "platform/Texture.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class TouchListener;
struct Touch;

// A horizontal control for a value from 0 to 1, built from three pictures: the track, the
// progress drawn over it from its left end (only the left `value` fraction of the progress
// picture shows) and the thumb, centred on the track's height at the value's x. Its content
// size is the track's size, centred on its position.
//
// A touch that begins on the track or on the thumb (while the slider and its ancestors are
// visible) is claimed and swallowed; "on the track" reaches kLeastTrackTouchHeight points
// tall about the track's middle when the picture is thinner; its beginning, each move and its end
// set the value from the touch's x along the track. Each time a touch changes the value, the
// value-changed handlers run; a touch that leaves the value as it was, and setValue, send nothing.
class Slider : public Node {
public:
    using ValueChangedHandler = std::function<void(Slider* sender)>;

    // Asset names of the three pictures. A missing picture is reported by the texture cache
    // and left out; without a track the slider has size 0.
    static Slider* create(const std::string& track, const std::string& progress,
                          const std::string& thumb) {
        return createObject<Slider>(track, progress, thumb);
    }
    bool init(const std::string& track, const std::string& progress, const std::string& thumb);

    const char* className() const override { return "Slider"; }

    // Clamped to 0..1. Sends nothing.
    void setValue(float value);
    float getValue() const { return value_; }
    static constexpr float kLeastTrackTouchHeight = 24;
    float getMinimumValue() const { return 0; }
    float getMaximumValue() const { return 1; }

    // The part of the value range that touches may reach: a touch's value is clamped to
    // [minimum allowed, maximum allowed] within 0..1. Bounds beyond 0..1 narrow nothing; the
    // default is the whole range. A bound that would cross the other is refused with a warning.
    void setMinimumAllowedValue(float value);
    void setMaximumAllowedValue(float value);
    float getMinimumAllowedValue() const { return minimumAllowed_; }
    float getMaximumAllowedValue() const { return maximumAllowed_; }

    // Handlers run in the order they were added, with this slider as sender.
    void addValueChangedHandler(ValueChangedHandler handler);

    void draw(Renderer& renderer, const Transform& world, float opacity) override;
    void describeState(nlohmann::json& state) const override;

private:
    bool touchBegan(const Touch& touch);
    void valueFromTouch(const Touch& touch);
    Rect thumbBox() const; // in local space

    RefPtr<Texture> track_; // null where the picture is missing
    RefPtr<Texture> progress_;
    RefPtr<Texture> thumb_;
    float value_ = 0;
    float minimumAllowed_ = 0;
    float maximumAllowed_ = 1;
    std::vector<ValueChangedHandler> handlers_;
};

} // namespace engine
