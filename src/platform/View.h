// The device's screen: its size in pixels, the design resolution and the visible area.

#pragma once

#include "platform/Geometry.h"

#include <string>

namespace engine {

// The device's screen as the game sees it: a frame in pixels and a design resolution that
// decides the visible area in points.
class View {
public:
    enum class Policy {
        // The design width spans the whole screen width; the same scale applies vertically, so
        // the visible height is screen height × design width ÷ screen width, rounded up.
        FixedWidth,
    };

    View(std::string name, Size frameSize);

    const std::string& name() const { return name_; }
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    void setDesignResolution(Size points, Policy policy);
    Size designResolution() const { return design_; }

    Size visibleSize() const { return visibleSize_; }
    Vec2 visibleOrigin() const { return visibleOrigin_; }
    // Screen pixels per point.
    float pixelsPerPoint() const { return pixelsPerPoint_; }

private:
    void update();

    std::string name_;
    Size frameSize_;
    Size design_;
    Size visibleSize_;
    Vec2 visibleOrigin_;
    float pixelsPerPoint_ = 1;
};

} // namespace engine
