// The level core: steering, contacts, lives, spawns and the end, the same for every level.

#include "level/LevelLayer.h"

#include "actors/BlueBird.h"
#include "actors/Chicken.h"
#include "actors/Eagle.h"
#include "actors/EffectAnimations.h"
#include "actors/NormalBird.h"
#include "actors/RedBird.h"
#include "level/LevelCues.h"
#include "level/LevelScenery.h"
#include "level/StatusDelegate.h"
#include "level/SteeringRules.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/actions/Animate.h"
#include "platform/actions/BasicActions.h"
#include "platform/input/Listeners.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsContact.h"
#include "vocabulary/SettingsKeys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

namespace coopdash {

using engine::Engine;
using engine::Vec2;

namespace {

constexpr float kStartAndRebirthShieldSeconds = 6;
constexpr float kSurpriseSeconds = 10; // the shield and the slowed birds of an egg surprise
constexpr float kRebirthSeconds = 3;
constexpr float kSpawnSeconds = 3; // first spawn after a defeat, and between spawns
constexpr float kFlapSpeed = 150;
// How far past the left or right edge a body goes before the wrap carries it over.
constexpr float kChickenAndBirdWrapMargin = 15;
constexpr float kEggWrapMargin = 2;
constexpr float kBeatHeight = 12; // how far above (or below) a bird decides a meeting
constexpr float kDownY = -50;     // where a chicken that lost a life waits, below the screen
constexpr int kMaxEggs = 2;
constexpr long kEggOdds = 5; // a beaten bird leaves an egg when a draw of 5 comes up 3
constexpr long kEggDraw = 3;
constexpr int kMaxLives = 3;
constexpr int kSpawnedZ = -2;
constexpr int kEggZ = -1;
// Room kept from the start, so that play fills it rather than growing it: bursts shown at once
// (0.6 s each), and birds in the list (more than a capped level holds).
constexpr std::size_t kDeathBondRoom = 4;
constexpr std::size_t kBirdRoom = 8;

engine::Node* nodeOf(const engine::PhysicsShape* shape) {
    if (shape == nullptr || shape->getBody() == nullptr) {
        return nullptr;
    }
    return shape->getBody()->getNode();
}

// Index of node in list, or -1.
template <class T> long indexOfNode(const engine::RefVector<T>& list, const engine::Node* node) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list.at(i) == node) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Of the two nodes, the one with tag first and the other, or nulls when they are not such a pair.
std::pair<engine::Node*, engine::Node*> pairByTags(engine::Node* a, engine::Node* b, int first,
                                                   int second) {
    if (a->getTag() == first && b->getTag() == second) {
        return {a, b};
    }
    if (b->getTag() == first && a->getTag() == second) {
        return {b, a};
    }
    return {nullptr, nullptr};
}

// A draw of lrand48 from 0 to count - 1; no draw when there is only one choice.
std::size_t drawIndex(std::size_t count) {
    return count > 1 ? static_cast<std::size_t>(lrand48() % static_cast<long>(count)) : 0;
}

} // namespace

// --- set-up and life cycle ----------------------------------------------------------------

LevelLayer::LevelLayer(const LevelTable& table)
    : table_(table), comebackMarks_(table, kRebirthSeconds) {
    deathBonds_.reserve(kDeathBondRoom);
    birds_.reserve(std::max(kBirdRoom, table.flock.size()));
    eggs_.reserve(kMaxEggs);
}

bool LevelLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    area_ = VisibleArea::current();
    addParticle();
    placeChicken();
    addBird();
    addWorld();
    listenToInput();
    setAccelerometerEnabled(true);
    srand48(static_cast<long>(engine::Clock::calendarSeconds()));
    scheduleUpdate();
    return true;
}

void LevelLayer::placeChicken() {
    chicken_ = Chicken::getInstance();
    if (chicken_ == nullptr) {
        return;
    }
    if (chicken_->getParent() != nullptr) {
        engine::Log::warn("level " + std::to_string(table_.number) +
                          " set-up: the chicken was still the child of another node; it is "
                          "taken from there first");
        chicken_->removeFromParent(true);
    }
    chicken_->setPosition(table_.chickenStart.in(area_));
    if (engine::PhysicsBody* body = chickenBody()) {
        body->setVelocity({0, 0});
    }
    lastVelocityY_ = chicken_->getPositionY();
    chicken_->setTag(TAG_CHICKEN);
    invincible_ = true;
    setShield(true);
    scheduleOnce(&LevelLayer::chickenNotInvicible, kStartAndRebirthShieldSeconds);
    addChild(chicken_, 0);
}

void LevelLayer::listenToInput() {
    engine::InputDispatcher& input = Engine::instance().input();
    auto* touches = engine::TouchListener::create();
    touches->onBegan = [this](const engine::Touch& touch) { return onTouchBegan(touch); };
    input.add(touches, this);

    auto* contacts = engine::ContactListener::create();
    contacts->onBegin = [this](engine::PhysicsContact& contact) { return onContactBegin(contact); };
    contacts->onSeparate = [this](engine::PhysicsContact& contact) { onContactSeparate(contact); };
    input.add(contacts, this);
}

void LevelLayer::onEnter() {
    Layer::onEnter();
    float response =
        Engine::instance().settings().getFloat(settings::kResponse, settings::kResponseDefault);
    sensitivity_ = sensitivityFromResponse(response);
    if (!isResponseInRange(response)) {
        // snprintf, not a stream: streams cost the browser build their locale machinery.
        char text[160];
        std::snprintf(text, sizeof text, "the stored \"%s\" %g is outside %g..%g; the tilt uses %d",
                      settings::kResponse, static_cast<double>(response),
                      static_cast<double>(kResponseMin), static_cast<double>(kResponseMax),
                      sensitivity_);
        engine::Log::warn(text);
    }
    setAccelerometerEnabled(true);
}

void LevelLayer::onExitTransitionDidStart() {
    setAccelerometerEnabled(false);
    Layer::onExitTransitionDidStart();
}

void LevelLayer::update(float) {
    getbackToScreen();
    chickenMoveControl();
}

void LevelLayer::showScore() {
    if (delegator_ != nullptr) {
        delegator_->onGamePlaying(birdsLeft_);
    }
}

void LevelLayer::chickenNotInvicible(float) {
    invincible_ = false;
    setShield(false);
}

void LevelLayer::describeState(nlohmann::json& state) const {
    state["gameState"] = gameState_;
    state["lives"] = lives_;
    state["birdsLeft"] = birdsLeft_;
    state["invincible"] = invincible_;
    state["sensitivity"] = sensitivity_;
    state["birds"] = birds_.size();
    state["eggs"] = eggs_.size();
    state["lastVelocityX"] = lastVelocityX_;
    state["lastVelocityY"] = lastVelocityY_;
}

// --- steering -----------------------------------------------------------------------------

bool LevelLayer::onTouchBegan(const engine::Touch&) {
    Chicken* chicken = steeredChicken();
    if (gameState_ != PLAYING || chicken == nullptr) {
        return true;
    }
    playEffect("sounds/whenFly.wav");
    if (engine::PhysicsBody* body = chickenBody()) {
        body->setVelocity({body->getVelocity().x, kFlapSpeed});
    }
    chicken->chickenFly(true);
    return true;
}

void LevelLayer::onAcceleration(const engine::Acceleration& acceleration) {
    Chicken* chicken = steeredChicken();
    engine::PhysicsBody* body = chickenBody();
    if (chicken == nullptr || body == nullptr) {
        return;
    }
    bool flying = chicken->getActionState() == FLY;
    if (auto vx = tiltedVelocityX(body->getVelocity().x, acceleration.x, sensitivity_, flying)) {
        body->setVelocity({*vx, body->getVelocity().y});
    }
    if (auto mirrored = mirroredByTilt(acceleration.x)) {
        chicken->setFlippedX(*mirrored);
    }
}

void LevelLayer::getbackToScreen() {
    auto wrap = [this](engine::Node* node, float margin) {
        float x = wrappedX(node->getPositionX(), area_.w, margin);
        if (x != node->getPositionX()) {
            node->setPositionX(x);
        }
    };
    if (Chicken* chicken = steeredChicken()) {
        wrap(chicken, kChickenAndBirdWrapMargin);
    }
    for (EnemyBird* bird : birds_) {
        wrap(bird, kChickenAndBirdWrapMargin);
    }
    for (Egg* egg : eggs_) {
        wrap(egg, kEggWrapMargin);
    }
}

void LevelLayer::chickenMoveControl() {
    Chicken* chicken = steeredChicken();
    engine::PhysicsBody* body = chickenBody();
    if (chicken == nullptr || body == nullptr) {
        return;
    }
    Vec2 velocity = body->getVelocity();
    switch (chosenAnimation(velocity, lastVelocityX_, lastVelocityY_)) {
    case RUN:
        chicken->chickenRun();
        break;
    case STAY:
        chicken->chickenStay();
        break;
    default:
        chicken->chickenFly();
        break;
    }
    lastVelocityX_ = velocity.x;
    lastVelocityY_ = velocity.y;
    if (engine::Node* shield = getChildByTag(TAG_DEFEND)) {
        shield->setPosition(chicken->getPosition());
    }
}

// --- contacts -----------------------------------------------------------------------------

bool LevelLayer::onContactBegin(engine::PhysicsContact& contact) {
    engine::Node* a = nodeOf(contact.getShapeA());
    engine::Node* b = nodeOf(contact.getShapeB());
    if (a == nullptr || b == nullptr) {
        return true;
    }
    engine::Node* egg = pairByTags(a, b, TAG_EGG, TAG_CHICKEN).first;
    long index = egg != nullptr ? indexOfNode(eggs_, egg) : -1;
    if (index < 0) {
        return true;
    }
    Vec2 takenAt = egg->getPosition();
    playEffect("sounds/whenGetEgg.wav");
    egg->removeFromParent(true);
    eggs_.erase(static_cast<std::size_t>(index));
    if (std::optional<Surprise> given = eggSurprise()) {
        showEggCaption(*this, *given, takenAt, area_);
    }
    return true;
}

void LevelLayer::onContactSeparate(engine::PhysicsContact& contact) {
    engine::Node* a = nodeOf(contact.getShapeA());
    engine::Node* b = nodeOf(contact.getShapeB());
    if (a == nullptr || b == nullptr) {
        return;
    }
    auto [chicken, bird] = pairByTags(a, b, TAG_CHICKEN, TAG_BIRD);
    if (chicken == nullptr) {
        return;
    }
    float above = chicken->getPositionY() - bird->getPositionY();
    if (above > kBeatHeight) {
        long index = indexOfNode(birds_, bird);
        if (index >= 0) {
            birdDefeated(static_cast<std::size_t>(index));
            return;
        }
    } else if (above < -kBeatHeight) {
        // Only while PLAYING: losing a life moves the chicken out of sight inside this handler,
        // which ends its other touches at once, and each of those must not cost a life too.
        if (!invincible_ && gameState_ == PLAYING) {
            loseLife();
        }
        return;
    }
    playEffect("sounds/whenHit.wav");
}

void LevelLayer::birdDefeated(std::size_t index) {
    EnemyBird* bird = birds_.at(index);
    deathBond(bird->getPosition());
    dropEggMaybe(*bird);
    --birdsLeft_;
    if (delegator_ != nullptr) {
        delegator_->onGamePlaying(birdsLeft_);
    }
    bird->removeFromParent(true);
    birds_.erase(index);
    playEffect("sounds/whenWin.wav");
    startSpawnTimer();
    if (birdsLeft_ <= 0 && gameState_ == PLAYING) {
        gameState_ = WON;
        gameWin();
    }
}

void LevelLayer::dropEggMaybe(const EnemyBird& bird) {
    long draw = lrand48() % kEggOdds; // drawn whether or not an egg can be laid
    if (eggs_.size() >= kMaxEggs || draw != kEggDraw) {
        return;
    }
    Egg* egg = Egg::create();
    if (egg == nullptr) {
        return;
    }
    egg->setPosition(bird.getPosition());
    if (egg->getPhysicsBody() != nullptr && bird.getPhysicsBody() != nullptr) {
        egg->getPhysicsBody()->setVelocity(bird.getPhysicsBody()->getVelocity());
    }
    eggs_.pushBack(egg);
    addChild(egg, kEggZ, TAG_EGG);
}

void LevelLayer::startSpawnTimer() {
    // A timer already pending only takes the interval: a defeat during it adds no calls.
    schedule(&LevelLayer::addABird, kSpawnSeconds, static_cast<unsigned>(table_.spawnCalls - 1),
             kSpawnSeconds);
}

std::optional<Surprise> LevelLayer::eggSurprise() {
    if (table_.surprises.empty()) {
        return std::nullopt;
    }
    Surprise drawn =
        table_.surprises[static_cast<std::size_t>(lrand48()) % table_.surprises.size()];
    // A spell already under way is not made longer (its pending timer stays), so it gives nothing.
    bool gave = false;
    switch (drawn) {
    case Surprise::SlowBirds:
        gave = birdsAtFullSpeed_;
        birdsAtFullSpeed_ = false;
        setBirdsSlowed(true);
        scheduleOnce(&LevelLayer::getBackBirdSpeed, kSurpriseSeconds);
        break;
    case Surprise::Shield:
        gave = !invincible_;
        invincible_ = true;
        setShield(true);
        scheduleOnce(&LevelLayer::chickenNotInvicible, kSurpriseSeconds);
        break;
    case Surprise::WeatherChange:
        gave = weatherChange();
        break;
    case Surprise::ExtraLife:
        gave = lives_ < kMaxLives;
        if (gave) {
            ++lives_;
            if (delegator_ != nullptr) {
                delegator_->showLifes(lives_);
            }
        }
        break;
    }
    return gave ? std::optional<Surprise>(drawn) : std::nullopt;
}

void LevelLayer::deathBond(Vec2 point) {
    KeptCue& bond = freeCue(deathBonds_, [this] {
        KeptCue made;
        made.node = engine::Sprite::create();
        made.shown =
            engine::Sequence::create(engine::Animate::create(sharedFrameList(kDeathBondAnimation)),
                                     engine::CallFunction::create([this] { removeDBond(); }));
        return made;
    });
    bond.node->setPosition(point);
    addChild(bond.node.get(), 0, TAG_DEATH_BOND);
    bond.node->runAction(bond.shown.get());
}

void LevelLayer::removeDBond() {
    // The oldest is found first, and its animation is the first to end.
    removeChildByTag(TAG_DEATH_BOND, true);
}

// --- lives and the end --------------------------------------------------------------------

void LevelLayer::loseLife() {
    if (chicken_ == nullptr) {
        return;
    }
    deathBond(chicken_->getPosition());
    if (engine::PhysicsBody* body = chickenBody()) {
        body->setVelocity({0, 0});
    }
    chicken_->setPosition(area_.cx, kDownY);
    --lives_;
    if (lives_ > 0) {
        playEffect("sounds/whenLose.wav");
        gameState_ = CHICKEN_DOWN;
        scheduleOnce(&LevelLayer::chickenRebirth, kRebirthSeconds);
        comebackMarks_.show(*this, area_);
        if (delegator_ != nullptr) {
            delegator_->showLifes(lives_);
        }
        return;
    }
    playEffect("sounds/whenGameOver.wav");
    gameState_ = GAME_OVER;
    if (delegator_ != nullptr) {
        delegator_->showLifes(lives_);
    }
    letChickenGo();
    gameOver();
}

void LevelLayer::chickenRebirth(float) {
    if (gameState_ != CHICKEN_DOWN || chicken_ == nullptr) {
        comebackMarks_.clear(std::nullopt);
        return; // the level ended while the chicken was down
    }
    invincible_ = true;
    setShield(true);
    if (engine::PhysicsBody* body = chickenBody()) {
        body->setVelocity({0, 0});
    }
    scheduleOnce(&LevelLayer::chickenNotInvicible, kStartAndRebirthShieldSeconds);
    Vec2 spot = table_.rebirthSpots[drawIndex(table_.rebirthSpots.size())].in(area_);
    chicken_->setPosition(spot);
    comebackMarks_.clear(spot);
    gameState_ = PLAYING;
}

void LevelLayer::letChickenGo() {
    removeChild(chicken_, true);
    setShield(false); // a pending shield timer would leave it floating alone until it fires
}

void LevelLayer::getBackBirdSpeed(float) {
    birdsAtFullSpeed_ = true;
    setBirdsSlowed(false);
}

void LevelLayer::gameOver() {
    if (delegator_ != nullptr) {
        delegator_->onGameEnd(birdsLeft_);
    }
    gameState_ = GAME_OVER;
    setAccelerometerEnabled(false);
}

void LevelLayer::gameWin() {
    setAccelerometerEnabled(false);
    letChickenGo();
    if (delegator_ != nullptr) {
        delegator_->onGameWin();
    }
}

// --- content ------------------------------------------------------------------------------

void LevelLayer::addParticle() {
    addWeatherEffects(*this, table_, area_);
    addShield(*this, area_);
}

void LevelLayer::addWorld() {
    addGroundCeilingAndClouds(*this, table_, area_);
}

void LevelLayer::addBird() {
    for (const FlockBird& plan : table_.flock) {
        addOneBird(createBird(plan.birdClass), plan.place.in(area_), table_.seedFlock, 0);
    }
    if (table_.eagle) {
        if (Eagle* eagle = Eagle::create()) {
            eagle->setPositionX(area_.cx); // the eagle keeps to its own height
            eagle->setTag(TAG_BIRD);
            addChild(eagle, 0);
        }
    }
}

void LevelLayer::addABird(float) {
    if (birds_.size() >= static_cast<std::size_t>(table_.spawnCap)) {
        return;
    }
    EnemyBird* bird = createBird(drawSpawnClass());
    const ScreenSpot& place = table_.spawnPlaces[drawIndex(table_.spawnPlaces.size())];
    addOneBird(bird, place.in(area_), table_.seedSpawned, kSpawnedZ);
}

BirdClass LevelLayer::drawSpawnClass() const {
    if (table_.spawnOdds.size() < 2) {
        return spawnClassFor(table_, 1);
    }
    return spawnClassFor(table_, static_cast<int>(lrand48() % 10) + 1);
}

EnemyBird* LevelLayer::createBird(BirdClass birdClass) const {
    switch (birdClass) {
    case BirdClass::Red:
        return RedBird::create();
    case BirdClass::Blue:
        return BlueBird::create();
    case BirdClass::Normal:
        break;
    }
    return NormalBird::create();
}

void LevelLayer::addOneBird(EnemyBird* bird, Vec2 place, bool seed, int z) {
    if (bird == nullptr) {
        return;
    }
    bird->setPosition(place);
    if (seed) {
        bird->setLastVelocityY(static_cast<int>(bird->getPositionY()));
    }
    bird->setTag(TAG_BIRD);
    bird->setSlowed(!birdsAtFullSpeed_);
    birds_.pushBack(bird);
    addChild(bird, z);
}

// --- helpers ------------------------------------------------------------------------------

void LevelLayer::setShield(bool shown) {
    if (engine::Node* shield = getChildByTag(TAG_DEFEND)) {
        shield->setVisible(shown);
    }
}

void LevelLayer::setBirdsSlowed(bool slowed) {
    for (EnemyBird* bird : birds_) {
        bird->setSlowed(slowed);
    }
}

Chicken* LevelLayer::steeredChicken() const {
    return chicken_ != nullptr && chicken_->getParent() == this ? chicken_ : nullptr;
}

engine::PhysicsBody* LevelLayer::chickenBody() const {
    return chicken_ != nullptr ? chicken_->getPhysicsBody() : nullptr;
}

void LevelLayer::playEffect(const char* sound) const {
    Engine::instance().audio().playEffect(sound);
}

} // namespace coopdash
