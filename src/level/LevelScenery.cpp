#include "level/LevelScenery.h"

#include "actors/ActorConventions.h"
#include "platform/Sprite.h"
#include "platform/actions/Animate.h"
#include "platform/actions/BasicActions.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/widgets/ParticleEffect.h"

namespace coopdash {

using engine::ParticleEffect;

namespace {

struct WeatherEffect {
    WeatherShown LevelTable::*shown;
    ParticleEffect* (*create)(int maxParticles);
    int maxParticles;
    float scale;
    bool fromLayerBottom; // emits from y = 0 of the layer; else from the top of the visible area
    int tag;
};

// In the order they are added.
const WeatherEffect kWeatherEffects[] = {
    {&LevelTable::snow, &ParticleEffect::createSnow, 100, 1.0f, false, TAG_SNOW},
    {&LevelTable::fireworks, &ParticleEffect::createFireworks, 5, 2.0f, true, TAG_FIREWORKS},
    {&LevelTable::rain, &ParticleEffect::createRain, 100, 1.0f, false, TAG_RAIN},
};

constexpr float kShieldFrameSeconds = 0.2f;
constexpr float kShieldScale = 0.7f;
constexpr float kWorldWidth = 350; // wider than any screen, so nothing slips past an end
constexpr float kGroundBelowMiddle = 240;
constexpr float kGroundInset = 10; // the ground's box is this much lower than its picture
constexpr float kCeilingAboveMiddle = 225;
constexpr float kCeilingHeight = 50;
constexpr float kCloudInset = 5; // the cloud's box is this much narrower than its picture
constexpr float kCloudBoxHeight = 15;
constexpr int kCloudZ = 5;

void attachStaticBox(engine::Node& node, engine::Size box, float restitution, float friction) {
    auto* body = engine::PhysicsBody::create(1); // a static body's mass plays no part
    body->addBox(box);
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
        particles->setPosition(area.cx, effect.fromLayerBottom ? 0 : area.oy + area.h);
        layer.addChild(particles, 0, effect.tag);
    }
}

void addShield(engine::Node& layer, const VisibleArea& area) {
    auto* shield = engine::Sprite::create();
    auto* frames = engine::FrameAnimation::create();
    frames->setDelayPerFrame(kShieldFrameSeconds);
    frames->addFrame("image/defend1.png");
    frames->addFrame("image/defend2.png");
    shield->runAction(engine::RepeatForever::create(engine::Animate::create(frames)));
    shield->setScale(kShieldScale);
    shield->setPosition(area.cx, area.cy);
    shield->setVisible(false);
    layer.addChild(shield, -1, TAG_DEFEND);
}

void addGroundCeilingAndClouds(engine::Node& layer, const LevelTable& table,
                               const VisibleArea& area) {
    auto* ground = engine::Sprite::create("image/earth.png");
    engine::Size picture = ground->getContentSize();
    attachStaticBox(*ground, {kWorldWidth, picture.height - kGroundInset}, 0, 0.1f);
    ground->setPosition(area.cx, area.cy - kGroundBelowMiddle + picture.height / 2);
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
}

} // namespace coopdash
