// Lives, rebirth, the shield and the level's end.

#include "level/LivesRules.h"

namespace coopdash {

bool LivesRules::raiseShield() {
    bool wasOff = !shielded_;
    shielded_ = true;
    return wasOff;
}

LivesRules::GameState LivesRules::loseLife() {
    --lives_;
    state_ = lives_ > 0 ? CHICKEN_DOWN : GAME_OVER;
    return state_;
}

bool LivesRules::rebirth() {
    if (state_ != CHICKEN_DOWN) {
        return false;
    }
    shielded_ = true;
    state_ = PLAYING;
    return true;
}

bool LivesRules::addLife() {
    if (lives_ >= kMaxLives) {
        return false;
    }
    ++lives_;
    return true;
}

bool LivesRules::beatBird() {
    --birdsLeft_;
    // The count can fall below zero, hence <=: a last bird beaten while the chicken is down brings
    // 0 without a win, and after rebirth the next one makes it -1 and wins. Once WON, no second
    // win is returned.
    if (birdsLeft_ <= 0 && state_ == PLAYING) {
        state_ = WON;
        return true;
    }
    return false;
}

} // namespace coopdash
