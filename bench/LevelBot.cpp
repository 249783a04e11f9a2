// The bot's aim at the nearest egg or bird, its flaps and its tilt.

#include "LevelBot.h"

#include "InputScript.h"
#include "actors/Chicken.h"
#include "level/LevelLayer.h"
#include "vocabulary/VisibleArea.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace bench {

namespace {

constexpr long kFramesPerTilt = 2;
constexpr long kFramesBetweenFlaps = 15;
constexpr float kAimAbove = 40;    // points above the target the chicken tries to keep
constexpr float kFullTiltAt = 120; // points of distance that get the full tilt
constexpr float kMaxTilt = 0.5f;   // g
constexpr float kTapHeight = 10;   // points above the bottom: no button stands there

// The horizontal way from x to target, the short way round the wrapping screen.
float wayAcross(float x, float target, float width) {
    float way = target - x;
    if (way > width / 2) {
        way -= width;
    } else if (way < -width / 2) {
        way += width;
    }
    return way;
}

template <class List>
std::optional<engine::Vec2> nearest(const List& nodes, engine::Vec2 from, float width) {
    std::optional<engine::Vec2> best;
    float bestWay = 0;
    for (const auto* node : nodes) {
        engine::Vec2 at = node->getPosition();
        float way = std::fabs(wayAcross(from.x, at.x, width)) + std::fabs(at.y - from.y);
        if (!best || way < bestWay) {
            best = at;
            bestWay = way;
        }
    }
    return best;
}

} // namespace

void LevelBot::decide(long frame, const coopdash::LevelLayer& level, InputScript& script) {
    coopdash::Chicken* chicken = coopdash::Chicken::getInstance();
    if (chicken == nullptr || chicken->getParent() != &level ||
        level.getGameState() != coopdash::LevelLayer::PLAYING) {
        return;
    }
    coopdash::VisibleArea area = coopdash::VisibleArea::current();
    engine::Vec2 at = chicken->getPosition();
    std::optional<engine::Vec2> target = nearest(level.getEggs(), at, area.w);
    if (!target) {
        target = nearest(level.getBirds(), at, area.w);
    }
    engine::Vec2 aim =
        target ? engine::Vec2{target->x, target->y + kAimAbove} : engine::Vec2{area.cx, area.cy};
    if (frame % kFramesPerTilt == 0) {
        float tilt = std::clamp(wayAcross(at.x, aim.x, area.w) / kFullTiltAt * kMaxTilt, -kMaxTilt,
                                kMaxTilt);
        script.add({frame, PlayerInput::Kind::Tilt, {tilt, 0}});
    }
    if (at.y < aim.y && frame - lastFlap_ >= kFramesBetweenFlaps) {
        lastFlap_ = frame;
        script.add({frame, PlayerInput::Kind::Tap, {area.cx, area.oy + kTapHeight}});
    }
}

} // namespace bench
