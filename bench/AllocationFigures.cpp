// Replaying the recorded runs with allocations counted, and telling the frames in which no
// actor changes state.

#include "AllocationFigures.h"

#include "AllocationCounter.h"
#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "actors/AnimatedActor.h"
#include "floors/ChipmunkFloor.h"
#include "level/LevelLayer.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"

#include <algorithm>
#include <set>
#include <string>

namespace bench {

namespace {

// What changes when an actor changes state: the level's own state, which children it has
// (an egg laid, a bird beaten or spawned, a death animation), each actor's motion state, and
// how many nodes the scene holds (the heads-up display's panels and buttons).
struct ActorStates {
    int gameState = 0;
    int lives = 0;
    int birdsLeft = 0;
    bool invincible = false;
    std::vector<std::pair<const engine::Node*, int>> children;
    long nodes = 0;

    void take(const coopdash::LevelLayer* level) {
        children.clear();
        nodes = 0;
        if (level == nullptr) {
            gameState = 0;
            return;
        }
        if (const engine::Node* scene = level->getParent()) {
            countNodes(*scene);
        }
        gameState = level->getGameState();
        lives = level->getLives();
        birdsLeft = level->getBirdsLeft();
        invincible = level->isInvincible();
        for (const engine::Node* child : level->getChildren()) {
            const auto* actor = dynamic_cast<const coopdash::AnimatedActor*>(child);
            children.emplace_back(child, actor != nullptr ? actor->getActionState() : -1);
        }
    }
    bool operator==(const ActorStates&) const = default;

private:
    void countNodes(const engine::Node& node) {
        ++nodes;
        for (const engine::Node* child : node.getChildren()) {
            countNodes(*child);
        }
    }
};

// The allocations the bare Chipmunk floor makes in each step of the run: Chipmunk's own, which
// the game's physics makes in the same steps (the floor replays them exactly).
std::vector<long> floorAllocations(const LevelRun& run) {
    std::vector<long> counts;
    floors::ChipmunkFloor space(run.physics);
    for (std::size_t step = 0; step < space.stepCount(); ++step) {
        AllocationCounter::start();
        space.step(step);
        counts.push_back(AllocationCounter::stop());
    }
    return counts;
}

std::set<long> tapFrames(const LevelRun& run) {
    std::set<long> frames;
    for (const PlayerInput& input : run.inputs.inputs()) {
        if (input.kind == PlayerInput::Kind::Tap) {
            frames.insert(input.frame);
        }
    }
    return frames;
}

} // namespace

void measureAllocations(const std::vector<LevelRun>& runs, FigureTable& table) {
    long frames = 0;
    long allocations = 0;
    long quietFrames = 0;
    long quietAllocating = 0;
    long quietMost = 0;      // beyond what Chipmunk itself allocates in that step
    long chipmunkFrames = 0; // quiet frames in which Chipmunk itself allocates
    long chipmunkAll = 0;    // what the bare floor allocates over all the frames
    std::string firstQuiet;
    ActorStates before;
    ActorStates after;
    // One game for all the runs, as one run of the game plays level after level. Every run
    // is played once first: a picture is loaded the first time the game shows it, once per
    // run of the game, and that is not steady play.
    GameSession session;
    for (const LevelRun& run : runs) {
        LevelReplay replay(session, run);
        while (!replay.done()) {
            replay.frame();
        }
    }
    engine::AudioPlayer& audio = engine::Engine::instance().audio();
    for (const LevelRun& run : runs) {
        std::set<long> taps = tapFrames(run);
        std::vector<long> chipmunk = floorAllocations(run);
        for (long count : chipmunk) {
            chipmunkAll += count;
        }
        LevelReplay replay(session, run);
        audio.takeRecord();
        while (!replay.done()) {
            long frame = replay.framesRun();
            before.take(session.level());
            AllocationCounter::start();
            replay.frame();
            long counted = AllocationCounter::stop();
            after.take(session.level());
            ++frames;
            allocations += counted;
            // A sound is an event too (a bump of two birds changes no state but plays one).
            bool sounded = !audio.takeRecord().empty();
            if (taps.count(frame) == 0 && !sounded && before == after) {
                ++quietFrames;
                long library = frame < static_cast<long>(chipmunk.size())
                                   ? chipmunk[static_cast<std::size_t>(frame)]
                                   : 0;
                chipmunkFrames += library > 0 ? 1 : 0;
                long beyond = std::max(0L, counted - library);
                quietMost = std::max(quietMost, beyond);
                if (beyond > 0 && quietAllocating++ == 0) {
                    firstQuiet = "; the first: level " + std::to_string(run.level) + ", frame " +
                                 std::to_string(frame);
                }
            }
        }
    }

    Figure steady;
    steady.name = "heap allocations per frame, steady play (mean)";
    steady.unit = "";
    auto perFrame = [frames](long count) {
        return frames > 0 ? static_cast<double>(count) / static_cast<double>(frames) : 0.0;
    };
    steady.ours = perFrame(allocations);
    steady.floor = perFrame(chipmunkAll);
    steady.goal = goals::kAllocationsInPlay;
    steady.note = std::to_string(allocations) + " in " + std::to_string(frames) +
                  " frames of levels 1 to 9, where nodes are made (spawns, eggs, captions); the "
                  "floor is bare Chipmunk's own in the same steps; counted by " +
                  AllocationCounter::method();
    table.add(steady);

    Figure quiet;
    quiet.name = "heap allocations in a frame where no actor changes state (most, beyond "
                 "Chipmunk's own)";
    quiet.unit = "";
    quiet.ours = static_cast<double>(quietMost);
    quiet.floor = 0;
    quiet.goal = goals::kNoAllocations;
    quiet.note = std::to_string(quietAllocating) + " of " + std::to_string(quietFrames) +
                 " such frames allocate" + firstQuiet + "; Chipmunk allocates in " +
                 std::to_string(chipmunkFrames) + " of them (the bare floor too)";
    table.add(quiet);
}

} // namespace bench
