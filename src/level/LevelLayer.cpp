// The level core, the same for every level: wires the rules to the nodes, timers and reports.

#include "level/LevelLayer.h"

#include "actors/Chicken.h"
#include "level/ContactPairs.h"
#include "level/LevelCues.h"
#include "level/LevelScenery.h"
#include "level/StatusDelegate.h"
#include "level/SteeringRules.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/input/Listeners.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsContact.h"
#include "vocabulary/SettingsKeys.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace coopdash {

using engine::Engine;
using engine::Vec2;

namespace {

constexpr float kFlapSpeed = 150; // points a second, upwards
// Exactly 12 points counts as neither above nor below: such a meeting ends with the hit sound
// alone.
constexpr float kBeatHeight = 12; // points above (or below) a bird that decide a meeting
constexpr float kDownY = -50; // points: where a chicken that lost a life waits, below the screen
constexpr int kSpawnedZ = -2;
// Birds the list has room for from the start, so that play fills it rather than growing it:
// more than a capped level holds.
constexpr std::size_t kBirdRoom = 8;

} // namespace

// --- set-up and life cycle ----------------------------------------------------------------

LevelLayer::LevelLayer(const LevelTable& table)
    : table_(table), cast_(*this, std::max(kBirdRoom, table.flock.size()), EggRules::kMaxEggs),
      deathBursts_(*this), shield_(*this), comebackMarks_(table, LivesRules::kRebirthSeconds) {}

bool LevelLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    // Read before anything is placed, since the table's places are worked out from this area. The
    // shield is then added by addParticle before placeChicken raises it.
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
    // One shared chicken serves the levels in turn, so parent, place and speed may be left from
    // the last one; each is set anew here.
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
    // The start height stands in for the last vertical speed, as with seeded birds. It matters for
    // the first choice of animation, after which chickenMoveControl stores the real speed.
    lastVelocityY_ = chicken_->getPositionY();
    chicken_->setTag(TAG_CHICKEN);
    // The shield has two halves: this sets the rule that protects the chicken, the next line the
    // picture and the timer that ends both.
    livesRules_.raiseShield();
    raiseShieldFor(LivesRules::kShieldSeconds);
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
    // Read at each entry and not once in init, so a response changed while the layer was off stage
    // counts on return.
    sensitivity_ = sensitivityFromStoredResponse(
        Engine::instance().settings().getFloat(settings::kResponse, settings::kResponseDefault));
    setAccelerometerEnabled(true);
}

void LevelLayer::onExitTransitionDidStart() {
    setAccelerometerEnabled(false);
    Layer::onExitTransitionDidStart();
}

void LevelLayer::update(float) {
    // The wrap goes first: chickenMoveControl then puts the shield where the chicken is after
    // crossing an edge, in the same frame.
    getbackToScreen();
    chickenMoveControl();
    shield_.frame();
}

void LevelLayer::chickenNotInvicible(float) {
    // Rule and picture end together, or the chicken would look shielded while it can lose a life,
    // or the reverse.
    livesRules_.dropShield();
    shield_.hide();
}

void LevelLayer::describeState(nlohmann::json& state) const {
    state["gameState"] = livesRules_.state();
    state["lives"] = livesRules_.lives();
    state["birdsLeft"] = livesRules_.birdsLeft();
    state["invincible"] = livesRules_.shielded();
    state["sensitivity"] = sensitivity_;
    // Counts the birds in the list, without the eagle; birdsLeft above is the number the rules
    // still want beaten.
    state["birds"] = cast_.birds().size();
    state["eggs"] = cast_.eggs().size();
    state["lastVelocityX"] = lastVelocityX_;
    state["lastVelocityY"] = lastVelocityY_;
}

// --- steering -----------------------------------------------------------------------------

bool LevelLayer::onTouchBegan(const engine::Touch&) {
    Chicken* chicken = steeredChicken();
    if (livesRules_.state() != PLAYING || chicken == nullptr) {
        return true;
    }
    playEffect("sounds/whenFly.wav");
    if (engine::PhysicsBody* body = chickenBody()) {
        // The upward speed is replaced, not added to: a chicken falling at 200 goes to 150
        // upwards, and two quick touches give 150 again, not 300. The sideways speed is kept.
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
    // An empty result leaves the speed as it is; likewise an empty answer from mirroredByTilt
    // below keeps the chicken facing the way it does.
    if (auto vx = tiltedVelocityX(body->getVelocity().x, acceleration.x, sensitivity_, flying)) {
        body->setVelocity({*vx, body->getVelocity().y});
    }
    if (auto mirrored = mirroredByTilt(acceleration.x)) {
        chicken->setFlippedX(*mirrored);
    }
}

void LevelLayer::getbackToScreen() {
    cast_.wrap(area_.w, steeredChicken());
}

void LevelLayer::chickenMoveControl() {
    Chicken* chicken = steeredChicken();
    engine::PhysicsBody* body = chickenBody();
    if (chicken == nullptr || body == nullptr) {
        return;
    }
    Vec2 velocity = body->getVelocity();
    // Compares this frame's velocity with the one stored at the end of the last frame. Storing it
    // before this choice would make the two equal in every frame.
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
    engine::Node* egg = pairByTags(contact, TAG_EGG, TAG_CHICKEN).first;
    // An egg already out of the list gives -1, so a further contact with it brings no second
    // surprise.
    long index = egg != nullptr ? indexOfNode(cast_.eggs(), egg) : -1;
    if (index < 0) {
        return true;
    }
    // Copied now because removeEgg may end the node, and the caption needs the place afterwards.
    Vec2 takenAt = egg->getPosition();
    playEffect("sounds/whenGetEgg.wav");
    cast_.removeEgg(static_cast<std::size_t>(index));
    // Empty when the level has no surprises or the one drawn changed nothing; the egg is then gone
    // without a caption.
    if (std::optional<Surprise> given = eggSurprise()) {
        showEggCaption(*this, *given, takenAt, area_);
    }
    return true;
}

void LevelLayer::onContactSeparate(engine::PhysicsContact& contact) {
    // Both are null when the pair does not match, so testing the chicken covers the bird too.
    auto [chicken, bird] = pairByTags(contact, TAG_CHICKEN, TAG_BIRD);
    if (chicken == nullptr) {
        return;
    }
    // Heights are compared as the two part. With the bird at 100, a chicken at 113 beats it, one
    // at 87 may lose a life, and one at 105 just hits.
    float above = chicken->getPositionY() - bird->getPositionY();
    if (above > kBeatHeight) {
        long index = indexOfNode(cast_.birds(), bird);
        // The eagle is not in the list, so meeting it from above falls through to the hit sound.
        if (index >= 0) {
            birdDefeated(static_cast<std::size_t>(index));
            return;
        }
    } else if (above < -kBeatHeight) {
        // Only while PLAYING: losing a life moves the chicken out of sight inside this handler,
        // which ends its other touches at once, and each of those must not cost a life too.
        if (livesRules_.meetingCostsLife()) {
            loseLife();
        }
        return;
    }
    playEffect("sounds/whenHit.wav");
}

void LevelLayer::birdDefeated(std::size_t index) {
    // The burst and the egg take place and speed from this bird, so both come before removeBird,
    // after which the pointer must not be used.
    EnemyBird* bird = cast_.birds().at(index);
    deathBond(bird->getPosition());
    if (eggRules_.laysEgg(cast_.eggs().size())) {
        cast_.layEgg(*bird);
    }
    // The result is held back until the end, so the bird is off the layer and its number reported
    // before gameWin tells the delegate.
    bool won = livesRules_.beatBird();
    reportBirdsLeft();
    cast_.removeBird(index);
    playEffect("sounds/whenWin.wav");
    // A timer already pending only takes the interval: a defeat during it adds no calls.
    schedule(&LevelLayer::addABird, SpawnRules::kSpawnSeconds, spawnRules_.repeats(),
             SpawnRules::kSpawnSeconds);
    if (won) {
        gameWin();
    }
}

std::optional<Surprise> LevelLayer::eggSurprise() {
    std::optional<Surprise> drawn = eggRules_.drawSurprise();
    if (!drawn) {
        return std::nullopt;
    }
    // The weather belongs to the scene, so the level's own weatherChange decides it; EggRules
    // would answer false.
    bool gave =
        *drawn == Surprise::WeatherChange ? weatherChange() : eggRules_.give(*drawn, livesRules_);
    // A spell already under way is not made longer: its pending timer stays.
    switch (*drawn) {
    case Surprise::SlowBirds:
        cast_.setSlowed(true);
        scheduleOnce(&LevelLayer::getBackBirdSpeed, EggRules::kSpellSeconds);
        break;
    case Surprise::Shield:
        raiseShieldFor(EggRules::kSpellSeconds);
        break;
    case Surprise::ExtraLife:
        // At full lives nothing was added, so there is no new number to report.
        if (gave) {
            reportLives();
        }
        break;
    case Surprise::WeatherChange:
        break;
    }
    return gave ? drawn : std::nullopt;
}

// --- lives and the end --------------------------------------------------------------------

void LevelLayer::loseLife() {
    if (chicken_ == nullptr) {
        return;
    }
    // Shown before the chicken is moved, so the burst appears where the life was lost.
    deathBond(chicken_->getPosition());
    if (engine::PhysicsBody* body = chickenBody()) {
        body->setVelocity({0, 0});
    }
    chicken_->setPosition(area_.cx, kDownY);
    // CHICKEN_DOWN means a comeback is due; any other state takes the path to the end of the level
    // below.
    if (livesRules_.loseLife() == CHICKEN_DOWN) {
        playEffect("sounds/whenLose.wav");
        scheduleOnce(&LevelLayer::chickenRebirth, LivesRules::kRebirthSeconds);
        comebackMarks_.show(*this, area_);
        reportLives();
        return;
    }
    playEffect("sounds/whenGameOver.wav");
    reportLives();
    letChickenGo();
    gameOver();
}

void LevelLayer::chickenRebirth(float) {
    if (chicken_ == nullptr || !livesRules_.rebirth()) {
        comebackMarks_.clear(std::nullopt);
        return; // the level ended while the chicken was down
    }
    if (engine::PhysicsBody* body = chickenBody()) {
        body->setVelocity({0, 0});
    }
    raiseShieldFor(LivesRules::kShieldSeconds);
    // One draw picks the spot, so the table must name at least one. The same point goes to clear,
    // which fades out the mark standing there.
    Vec2 spot = table_.rebirthSpots[draws_.index(table_.rebirthSpots.size())].in(area_);
    chicken_->setPosition(spot);
    comebackMarks_.clear(spot);
}

void LevelLayer::letChickenGo() {
    // chicken_ keeps its value, but its parent is no longer this layer, so steeredChicken gives
    // null and touch, tilt, wrap and animation leave it alone.
    removeChild(chicken_, true);
    shield_.hide(); // a pending shield timer would leave it floating alone until it fires
}

void LevelLayer::getBackBirdSpeed(float) {
    // The flag covers birds still to be spawned, as addABird reads it; the next line covers those
    // already flying.
    eggRules_.restoreBirdSpeed();
    cast_.setSlowed(false);
}

void LevelLayer::gameOver() {
    if (delegator_ != nullptr) {
        delegator_->onGameEnd(livesRules_.birdsLeft());
    }
    livesRules_.endLost();
    setAccelerometerEnabled(false);
}

void LevelLayer::gameWin() {
    setAccelerometerEnabled(false);
    // Done before the delegate hears of the win: should it bring on another level, that level's
    // placeChicken finds the shared chicken without a parent.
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
    cast_.addStartingFlock(table_, area_, !eggRules_.birdsAtFullSpeed());
}

void LevelLayer::addABird(float) {
    // The count lets the rules hold back a bird; an empty pick means none this time, and the
    // timer's later calls ask again.
    if (std::optional<SpawnPick> pick = spawnRules_.next(cast_.birds().size())) {
        cast_.addBird(pick->birdClass, pick->place.in(area_), table_.seedSpawned, kSpawnedZ,
                      !eggRules_.birdsAtFullSpeed());
    }
}

// --- helpers ------------------------------------------------------------------------------

void LevelLayer::raiseShieldFor(float seconds) {
    // Whether a shield timer is pending must be asked before the next line schedules one, or the
    // answer would be yes at every raise.
    shield_.raise(seconds, isScheduled(&LevelLayer::chickenNotInvicible));
    scheduleOnce(&LevelLayer::chickenNotInvicible, seconds);
}

Chicken* LevelLayer::steeredChicken() const {
    // The chicken is shared and can be off this layer or under another, so a pointer alone does
    // not make it this level's to steer.
    return chicken_ != nullptr && chicken_->getParent() == this ? chicken_ : nullptr;
}

engine::PhysicsBody* LevelLayer::chickenBody() const {
    // No test of the parent here: placeChicken needs the body before the chicken is added to the
    // layer.
    return chicken_ != nullptr ? chicken_->getPhysicsBody() : nullptr;
}

void LevelLayer::playEffect(const char* sound) const {
    Engine::instance().audio().playEffect(sound);
}

void LevelLayer::reportBirdsLeft() {
    // A level without a delegate plays on the same, with nobody told.
    if (delegator_ != nullptr) {
        delegator_->onGamePlaying(livesRules_.birdsLeft());
    }
}

void LevelLayer::reportLives() {
    if (delegator_ != nullptr) {
        delegator_->showLifes(livesRules_.lives());
    }
}

} // namespace coopdash
