// The bot playing one level on and on, restarting it after each end.

#pragma once

#include "InputScript.h"
#include "LevelBot.h"

namespace bench {

class GameSession;

// The bot playing one level on and on, as a player pressing restart would: once a level has
// ended and its end panel has shown for a few seconds, the level starts again.
class EndlessPlay {
public:
    // Starts level in session, which must outlive the play. emptySoundRecord: after each
    // frame, take the record of the effects played, as the scenario driver's dump does.
    EndlessPlay(GameSession& session, int level, bool emptySoundRecord = false);
    void frames(long count);
    int starts() const { return starts_; }

private:
    void start();

    GameSession& session_;
    int level_;
    bool emptySoundRecord_;
    LevelBot bot_;
    InputScript input_; // the frame's input only: the play keeps no history
    long frame_ = 0;
    long endedFor_ = 0;
    int starts_ = 0;
};

} // namespace bench
