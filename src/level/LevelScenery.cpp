// Building a level's fixed scenery: ground, ceiling, clouds, weather and the shield.

#include "level/LevelScenery.h"

#include "actors/ActorConventions.h"
#include "actors/EffectAnimations.h"
#include "platform/Sprite.h"
#include "platform/actions/Animate.h"
#include "platform/actions/BasicActions.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/widgets/ParticleEffect.h"

#include <algorithm>

namespace coopdash {

using engine::ParticleEffect;

namespace {

struct WeatherEffect {
    WeatherShown LevelTable::*shown;
    ParticleEffect* (*create)(int maxParticles);
    int maxParticles;
    float scale;
    bool fromGround; // emits from groundEmitterY; else from the top of the visible area
    int tag;
};

// In the order they are added.
const WeatherEffect kWeatherEffects[] = {
    {&LevelTable::snow, &ParticleEffect::createSnow, 100, 1.0f, false, TAG_SNOW},
    {&LevelTable::fireworks, &ParticleEffect::createFireworks, 5, 2.0f, true, TAG_FIREWORKS},
    {&LevelTable::rain, &ParticleEffect::createRain, 100, 1.0f, false, TAG_RAIN},
};

// Sizes, places and distances in points.
constexpr float kShieldScale = 0.7f;
constexpr float kLeastBoxSide = 1;
constexpr float kWorldWidth = 350; // wider than any screen, so nothing slips past an end
constexpr float kGroundBelowMiddle = 240;
constexpr float kGroundInset = 10; // the ground's box is this much lower than its picture
constexpr float kCeilingAboveMiddle = 225;
constexpr float kCeilingHeight = 50;
constexpr float kCloudInset = 5; // the cloud's box is this much narrower than its picture
constexpr float kCloudBoxHeight = 15;
constexpr int kCloudZ = 5;
// Drawn after the clouds, so the sprites before it keep their order (scripts pick the clouds by
// their index among the sprites). Nothing else is ever below the ground to be covered.
constexpr int kSoilZ = kCloudZ + 1;
constexpr float kSoilPastEdge = 1;
// The soil reaches this far up under the ground's foot: rounded to whole pixels apart (the
// software renderer's), the two pictures would leave a row of the sky between them.
constexpr float kSoilUnderGround = 1;

// The lower edge of the ground's picture.
float groundFoot(const VisibleArea& area) {
    return area.cy - kGroundBelowMiddle;
}

// Where effects rising from the ground emit: y = 0 of the layer, the ground's foot on the design
// screen, or the foot itself on a taller screen, where it stands higher.
float groundEmitterY(const VisibleArea& area) {
    return std::max(0.0f, groundFoot(area));
}

// Under the ground's picture a picture without a body; hidden where there is no room.
void addSoilBelowGround(engine::Node& layer, const VisibleArea& area) {
    engine::Sprite* soil = soilBelowGround(area);
    if (soil == nullptr) {
        soil = engine::Sprite::create("image/earthDeep.png");
        soil->setVisible(false);
        soil->setPosition(area.cx, groundFoot(area));
    }
    layer.addChild(soil, kSoilZ);
}

void attachStaticBox(engine::Node& node, engine::Size box, float restitution, float friction) {
    auto* body = engine::PhysicsBody::create(1); // a static body's mass plays no part
    // A picture that failed to load has no size, and its inset box would be negative: such a
    // box is the least the physics service takes, 1 point a side.
    body->addBox({std::max(box.width, kLeastBoxSide), std::max(box.height, kLeastBoxSide)});
    body->setDynamic(false);
    body->getShape(0)->setRestitution(restitution);
    body->getShape(0)->setFriction(friction);
    node.setPhysicsBody(body);
}

} // namespace

void addWeatherEffects(engine::Node& layer, const LevelTable& table, const VisibleArea& area) {
    for (const WeatherEffect& effect : kWeatherEffects) {
        WeatherShown shown = table.*effect.shown;
        if (shown == WeatherShown::Absent) {
            continue;
        }
        ParticleEffect* particles = effect.create(effect.maxParticles);
        if (particles == nullptr) {
            continue;
        }
        particles->setScale(effect.scale);
        particles->setVisible(shown == WeatherShown::Shown);
        particles->setPosition(area.cx,
                               effect.fromGround ? groundEmitterY(area) : area.oy + area.h);
        layer.addChild(particles, 0, effect.tag);
    }
}

void addShield(engine::Node& layer, const VisibleArea& area) {
    auto* shield = engine::Sprite::create();
    shield->runAction(
        engine::RepeatForever::create(engine::Animate::create(sharedFrameList(kShieldAnimation))));
    shield->setScale(kShieldScale);
    shield->setPosition(area.cx, area.cy);
    shield->setVisible(false);
    layer.addChild(shield, -1, TAG_DEFEND);
}

engine::Sprite* soilBelowGround(const VisibleArea& area) {
    float band = groundFoot(area) - area.oy;
    if (band <= 0) {
        return nullptr;
    }
    auto* soil = engine::Sprite::create("image/earthDeep.png");
    float height = soil->getContentSize().height;
    if (height <= 0) {
        return nullptr;
    }
    // One point past the bottom edge: the pixel rectangle of a stretched picture may be
    // truncated, which would leave the last row of the screen bare.
    float reach = band + kSoilPastEdge + kSoilUnderGround;
    soil->setScale(1, reach / height);
    soil->setPosition(area.cx, groundFoot(area) + kSoilUnderGround - reach / 2);
    return soil;
}

void addGroundCeilingAndClouds(engine::Node& layer, const LevelTable& table,
                               const VisibleArea& area) {
    auto* ground = engine::Sprite::create("image/earth.png");
    engine::Size picture = ground->getContentSize();
    attachStaticBox(*ground, {kWorldWidth, picture.height - kGroundInset}, 0, 0.1f);
    ground->setPosition(area.cx, groundFoot(area) + picture.height / 2);
    layer.addChild(ground, 0);

    auto* ceiling = engine::Node::create();
    attachStaticBox(*ceiling, {kWorldWidth, kCeilingHeight}, 0.5f, 0);
    ceiling->setPosition(area.cx, area.cy + kCeilingAboveMiddle);
    layer.addChild(ceiling, 0);

    for (const CloudPlan& plan : table.clouds) {
        auto* cloud = engine::Sprite::create(plan.picture);
        attachStaticBox(*cloud, {cloud->getContentSize().width - kCloudInset, kCloudBoxHeight}, 0,
                        0.1f);
        cloud->setPosition(plan.place.in(area));
        layer.addChild(cloud, kCloudZ);
    }
    addSoilBelowGround(layer, area);
}

} // namespace coopdash
