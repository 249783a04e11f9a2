// Restarting the level once its end panel has shown for a while.

#include "EndlessPlay.h"

#include "GameSession.h"
#include "level/LevelLayer.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"

namespace bench {

namespace {
constexpr long kEndPanelFrames = 300; // five seconds on the end panel before the restart
} // namespace

EndlessPlay::EndlessPlay(GameSession& session, int level, bool emptySoundRecord)
    : session_(session), level_(level), emptySoundRecord_(emptySoundRecord) {
    start();
}

void EndlessPlay::start() {
    session_.start(level_);
    bot_ = LevelBot();
    frame_ = 0;
    endedFor_ = 0;
    ++starts_;
}

void EndlessPlay::frames(long count) {
    for (long i = 0; i < count; ++i) {
        const coopdash::LevelLayer* level = session_.level();
        if (level == nullptr) {
            return; // something else took the screen: nothing to play
        }
        bool ended = level->getGameState() == coopdash::LevelLayer::GAME_OVER ||
                     level->getGameState() == coopdash::LevelLayer::WON;
        endedFor_ = ended ? endedFor_ + 1 : 0;
        if (endedFor_ > kEndPanelFrames) {
            start();
            level = session_.level();
            if (level == nullptr) {
                return;
            }
        }
        bot_.decide(frame_, *level, input_);
        input_.deliver(0, frame_, session_.device());
        input_.clear();
        session_.frames(1);
        if (emptySoundRecord_) {
            engine::Engine::instance().audio().takeRecord();
        }
        ++frame_;
    }
}

} // namespace bench
