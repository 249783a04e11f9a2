#pragma once

// The chicken's lives and rebirth, its shield, and the win or loss they decide.

namespace coopdash {

// The chicken's lives, its shield and the birds still to beat, and the level's state that
// follows from them. No scene: the level layer moves the chicken, runs the timers and reports.
class LivesRules {
public:
    enum GameState : int { PLAYING = 1, CHICKEN_DOWN = 2, GAME_OVER = 3, WON = 4 };

    static constexpr int kMaxLives = 3;
    static constexpr float kShieldSeconds = 6;  // the shield at the start and after a rebirth
    static constexpr float kRebirthSeconds = 3; // from a lost life to the chicken's return

    // birdsToDefeat: the level's, at least 1. The level starts PLAYING with kMaxLives lives.
    explicit LivesRules(int birdsToDefeat) : birdsLeft_(birdsToDefeat) {}

    GameState state() const { return state_; }
    int lives() const { return lives_; }
    int birdsLeft() const { return birdsLeft_; }
    bool shielded() const { return shielded_; }

    // Shield on; true when it was off (a shield already on gains nothing).
    bool raiseShield();
    void dropShield() { shielded_ = false; }
    // Whether a bird meeting the chicken from above now costs a life: only while PLAYING (a
    // chicken already down loses no second life) and not shielded.
    bool meetingCostsLife() const { return state_ == PLAYING && !shielded_; }
    // One life fewer: CHICKEN_DOWN while some are left, else GAME_OVER. Returns the new state.
    GameState loseLife();
    // The return after CHICKEN_DOWN: PLAYING again with the shield on. False, and nothing
    // changes, when the level is in any other state (it ended while the chicken was down).
    bool rebirth();
    // The level ends lost, whatever the lives left: GAME_OVER.
    void endLost() { state_ = GAME_OVER; }
    // One life more, up to kMaxLives; true when it was given.
    bool addLife();
    // One bird fewer to beat, in any state; true when that wins the level: the last bird
    // beaten while PLAYING, and the state is WON.
    bool beatBird();

private:
    GameState state_ = PLAYING;
    int lives_ = kMaxLives;
    int birdsLeft_;
    bool shielded_ = false;
};

} // namespace coopdash
