#pragma once

// The level core every level runs from its table row; reports to the HUD through StatusDelegate.

#include "level/ComebackMarks.h"
#include "level/DeathBursts.h"
#include "level/EggRules.h"
#include "level/LevelCast.h"
#include "level/LevelTable.h"
#include "level/LivesRules.h"
#include "level/RandomDraws.h"
#include "level/ShieldPicture.h"
#include "level/SpawnRules.h"
#include "platform/Layer.h"
#include "vocabulary/VisibleArea.h"

#include <optional>

namespace engine {
class PhysicsContact;
class PhysicsBody;
} // namespace engine

namespace coopdash {

class Chicken;
class StatusDelegate;

// One level in play: the shared chicken, the flock, the scenery and the level's state, steered
// by touches and tilts and moved on by physics contacts and timers. Every level is this layer
// run from its own LevelTable; the classes GameLayer1 ... GameLayer9 name them, and GameLayer2
// also changes its weather when an egg surprise asks it to (weatherChange). The rules live in
// classes without a scene (LivesRules, EggRules, SpawnRules, the steering rules); this layer
// wires them to the nodes, the timers, the sounds and the reports.
//
// The game scene creates it, hands it the heads-up display with setDelegator, calls showScore
// and adds it. Reports to the delegate are skipped while there is none.
class LevelLayer : public engine::Layer {
public:
    using GameState = LivesRules::GameState;
    using enum LivesRules::GameState;

    // Set-up: scenery, chicken, flock, input listeners, then the random generator is seeded
    // from the calendar clock. False only when the engine's layer set-up fails.
    bool init() override;
    // Reads the tilt sensitivity from the stored "response" and listens to the tilt; runs when
    // the level starts and each time it resumes from the pause scene.
    void onEnter() override;
    // Stops listening to the tilt until the level runs again.
    void onExitTransitionDidStart() override;
    // The frame step, in every game state: the wrap, then the animation choice.
    void update(float dt) override;
    void onAcceleration(const engine::Acceleration& acceleration) override;
    void describeState(nlohmann::json& state) const override;

    // Reports birdsLeft once, so the display shows the starting number.
    void showScore() { reportBirdsLeft(); }
    StatusDelegate* getDelegator() const { return delegator_; }
    // Not owned; null means no reports.
    void setDelegator(StatusDelegate* delegator) { delegator_ = delegator; }

    // --- steering -------------------------------------------------------------------------
    // A flap while PLAYING: the vertical speed becomes 150. Always claims the touch.
    bool onTouchBegan(const engine::Touch& touch);
    // Carries the chicken, the birds and the eggs across the left and right edges.
    void getbackToScreen();
    // Picks the chicken's animation from its velocity and keeps the shield on it.
    void chickenMoveControl();

    // --- contacts -------------------------------------------------------------------------
    // The chicken touching a lying egg picks it up. Always lets the pair collide.
    bool onContactBegin(engine::PhysicsContact& contact);
    // Chicken and bird parting: more than 12 points above the bird beats it, more than 12
    // below it costs a life (only while PLAYING and not invulnerable), anything else is a bump.
    void onContactSeparate(engine::PhysicsContact& contact);
    // One draw over the level's surprise outcomes. Returns the outcome when it gave something:
    // not an extra life at full lives, nor a shield or slowed birds already under way, nor a
    // weather change that leaves the weather as it was.
    std::optional<Surprise> eggSurprise();
    // The 0.6 s death animation at point, removed by removeDBond when it ends.
    void deathBond(engine::Vec2 point) { deathBursts_.show(point); }
    void removeDBond() { deathBursts_.removeOldest(); }

    // --- lives and the end ----------------------------------------------------------------
    void chickenRebirth(float);
    void chickenNotInvicible(float);
    void getBackBirdSpeed(float);
    void gameOver();
    void gameWin();

    // --- content --------------------------------------------------------------------------
    void addParticle(); // weather effects and the shield
    void addWorld();    // ground, ceiling and clouds
    void addBird();     // the starting flock and the eagle
    void addABird(float);
    // A level whose surprises include a change of weather overrides this; here it does nothing.
    // True when what the weather shows has changed.
    virtual bool weatherChange() { return false; }

    // --- what the level stands at ---------------------------------------------------------
    const LevelTable& table() const { return table_; }
    int getGameState() const { return livesRules_.state(); }
    int getLives() const { return livesRules_.lives(); }
    int getBirdsLeft() const { return livesRules_.birdsLeft(); }
    bool isInvincible() const { return livesRules_.shielded(); }
    bool areBirdsAtFullSpeed() const { return eggRules_.birdsAtFullSpeed(); }
    int getSensitivity() const { return sensitivity_; }
    float getLastVelocityX() const { return lastVelocityX_; }
    float getLastVelocityY() const { return lastVelocityY_; }
    const engine::RefVector<EnemyBird>& getBirds() const { return cast_.birds(); }
    const engine::RefVector<Egg>& getEggs() const { return cast_.eggs(); }

protected:
    // table: one of the static level tables; it outlives the layer.
    explicit LevelLayer(const LevelTable& table);

private:
    void placeChicken();
    void listenToInput();
    void birdDefeated(std::size_t index);
    void loseLife();
    // At the level's end: the chicken leaves the layer (with clean-up), and its shield with it.
    void letChickenGo();
    // Shows the shield for this long, unless one is on already (its end stays where it was).
    void raiseShieldFor(float seconds);
    // The chicken while it is this layer's child, else null: a chicken another level took, or
    // one this level let go at its end, is not steered from here.
    Chicken* steeredChicken() const;
    engine::PhysicsBody* chickenBody() const;
    void playEffect(const char* sound) const;
    void reportBirdsLeft();
    void reportLives();

    const LevelTable& table_;
    StatusDelegate* delegator_ = nullptr;
    RandomDraws draws_;
    LivesRules livesRules_{table_.birdsToDefeat};
    EggRules eggRules_{table_.surprises, draws_};
    SpawnRules spawnRules_{table_, draws_};
    int sensitivity_ = 0;
    Chicken* chicken_ = nullptr; // the shared chicken, not owned
    float lastVelocityX_ = 0;
    float lastVelocityY_ = 0;
    VisibleArea area_{};
    LevelCast cast_;
    DeathBursts deathBursts_;
    ShieldPicture shield_;
    ComebackMarks comebackMarks_;
};

} // namespace coopdash
