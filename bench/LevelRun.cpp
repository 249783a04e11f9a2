// Recording level runs and playing them again from their input.

#include "LevelRun.h"

#include "GameSession.h"
#include "LevelBot.h"
#include "PhysicsRecorder.h"
#include "actors/Chicken.h"
#include "level/LevelLayer.h"
#include "platform/Scene.h"

#include <sstream>

namespace bench {

std::string LevelOutcome::describe() const {
    std::ostringstream text;
    text << "state " << gameState << ", lives " << lives << ", birds to beat " << birdsLeft
         << ", birds " << birds << ", eggs " << eggs << ", chicken at (" << chicken.x << ", "
         << chicken.y << ")";
    return text.str();
}

LevelOutcome LevelOutcome::of(const GameSession& session) {
    LevelOutcome outcome;
    const coopdash::LevelLayer* level = session.level();
    if (level == nullptr) {
        return outcome;
    }
    outcome.gameState = level->getGameState();
    outcome.lives = level->getLives();
    outcome.birdsLeft = level->getBirdsLeft();
    outcome.birds = level->getBirds().size();
    outcome.eggs = level->getEggs().size();
    // With no chicken in play the position keeps its default, while the counts above still
    // describe the level.
    if (const coopdash::Chicken* chicken = coopdash::Chicken::getInstance()) {
        outcome.chicken = chicken->getPosition();
    }
    return outcome;
}

LevelRun recordLevelRun(GameSession& session, int level, long frames) {
    session.start(level);
    return recordRunningLevel(session, level, 0, frames);
}

LevelRun recordRunningLevel(GameSession& session, int level, long leadFrames, long frames) {
    LevelRun run;
    run.level = level;
    run.frames = frames;
    // The recorder takes hold of this level's physics world before any frame runs, so the steps of
    // the lead frames are in run.physics too. A level must already be running here, as
    // session.level() is used without a null check.
    PhysicsRecorder recorder(*session.level()->getScene()->getPhysicsWorld());
    session.frames(leadFrames);
    LevelBot bot;
    std::size_t next = 0;
    for (long frame = 0; frame < frames; ++frame) {
        if (const coopdash::LevelLayer* layer = session.level()) {
            // The bot decides before the delivery below, so input it adds for this frame goes out
            // in the same pass. Frames are numbered after the lead: with leadFrames 30, the bot's
            // frame 0 is the 31st frame run.
            bot.decide(frame, *layer, run.inputs);
        }
        next = run.inputs.deliver(next, frame, session.device());
        session.frames(1);
        // The level is asked for again, since the frame just run may have ended or replaced it.
        const coopdash::LevelLayer* layer = session.level();
        if (run.endedAt < 0 && layer != nullptr &&
            (layer->getGameState() == coopdash::LevelLayer::WON ||
             layer->getGameState() == coopdash::LevelLayer::GAME_OVER)) {
            // Only the first ending is kept, and as a count of frames: a level won while frame 41
            // runs gives 42. The loop still plays on to frames.
            run.endedAt = frame + 1;
        }
    }
    run.physics = recorder.take();
    run.outcome = LevelOutcome::of(session);
    return run;
}

LevelReplay::LevelReplay(GameSession& session, const LevelRun& run) : session_(session), run_(run) {
    restart();
}

void LevelReplay::restart() {
    session_.start(run_.level);
    // Both counters go back together, because nextInput_ is the place in the recorded input that
    // belongs to frame_.
    frame_ = 0;
    nextInput_ = 0;
}

void LevelReplay::frame() {
    // Input goes out before the frame runs, in the same order as in the recording, so each tap or
    // tilt meets the same frame. Nothing here stops at the end of the run; done() tells when that
    // is reached.
    nextInput_ = run_.inputs.deliver(nextInput_, frame_, session_.device());
    session_.frames(1);
    ++frame_;
}

} // namespace bench
