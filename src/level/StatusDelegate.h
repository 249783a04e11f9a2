#pragma once

// The interface through which a level reports to the heads-up display above it.

namespace coopdash {

// What a level layer reports to the heads-up display. The level holds it as a plain pointer and
// never owns or deletes it.
class StatusDelegate {
public:
    // Never sent by a level layer.
    virtual void onGameStart() = 0;
    // The number of birds still to defeat, to show.
    virtual void onGamePlaying(int birdsLeft) = 0;
    // The number of lives to show: icons below it are shown, the others hidden.
    virtual void showLifes(int lives) = 0;
    // The level is lost; birdsLeft is the final number.
    virtual void onGameEnd(int birdsLeft) = 0;
    // The level is won.
    virtual void onGameWin() = 0;

protected:
    ~StatusDelegate() = default;
};

} // namespace coopdash
