// The drawn-frame shots: recording each frame's SDL calls, checking the replay draws the same
// picture, and the benchmarks of both.

#include "DrawnFrames.h"

#include "BenchmarkResults.h"
#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "LinkHooks.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>

namespace bench {

namespace {

// The weather at its fullest, with the flock of the level that has most birds under it.
constexpr DrawnFrames::Shot kShots[] = {
    {"level 8, rain", 8, false},
    {"level 7, snow", 7, false},
    {"level 9, fireworks", 9, false},
    {"pause scene over level 9", 9, true},
};
// Ten seconds of play: the weather has filled the sky.
constexpr long kPlayFrames = 600;
// The busiest shot again at the window's scales, each against the same shot at one pixel a
// point: what drawing for a window of that size costs.
constexpr std::size_t kScaledShot = 2;
// The constructor registers one benchmark pair for each scale here and report() adds one row for
// each, so a scale added here appears in both. Only scale 2 carries a goal there.
constexpr int kScales[] = {2, 3};

std::string scaledName(int scale) {
    return "drawn frame/" + std::string(kShots[kScaledShot].name) + " at scale " +
           std::to_string(scale);
}

} // namespace

// "drawing scaled up, level 9, fireworks, 272 × 480 to 544 × 960 (scale 2)"
std::string DrawnFrames::scalingTitle(int scale) {
    return std::string("drawing scaled up, ") + kShots[kScaledShot].name + ", " +
           std::to_string(GameSession::kScreenWidth) + " × " +
           std::to_string(GameSession::kScreenHeight) + " to " +
           std::to_string(GameSession::kScreenWidth * scale) + " × " +
           std::to_string(GameSession::kScreenHeight * scale) + " (scale " + std::to_string(scale) +
           ")";
}

namespace {

// Serves as the key both when the constructor registers a shot's pair and when report() looks it
// up, so two shots must not share a name.
std::string nameOf(const DrawnFrames::Shot& shot) {
    return std::string("drawn frame/") + shot.name;
}

SDL_Renderer* screen() {
    return engine::Engine::instance().renderer()->sdl();
}

} // namespace

// The span points into the constant array, so it stays valid for the whole run.
std::span<const DrawnFrames::Shot> DrawnFrames::shots() {
    return kShots;
}

const DrawnFrames::Shot& DrawnFrames::busiest() {
    return kShots[kScaledShot];
}

// Sized by the renderer's output in pixels, not in points, so a session at a larger scale yields a
// larger vector.
std::vector<std::uint32_t> DrawnFrames::screenPixels() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(screen(), &w, &h);
    std::vector<std::uint32_t> all(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // The pitch is in bytes with no padding between rows: a width of 272 gives 1088, and pixel (x,
    // y) lands at index y * w + x.
    SDL_RenderReadPixels(screen(), nullptr, SDL_PIXELFORMAT_ARGB8888, all.data(),
                         w * static_cast<int>(sizeof(std::uint32_t)));
    return all;
}

floors::DrawList DrawnFrames::recordFrame(GameSession& session, Copies copies) {
    engine::Renderer& renderer = *engine::Engine::instance().renderer();
    const bool ownCopies = renderer.ownCopies();
    // The argument can only switch kept copies off: FromThePictures always does, while
    // AsTheEngineDraws leaves the renderer's setting as it was, even when that is off.
    renderer.setOwnCopies(copies == Copies::AsTheEngineDraws && ownCopies);
    floors::DrawList list;
    recordDrawing(&list);
    session.draw();
    // Recording writes into the local list, so it has to be detached before the list is returned.
    recordDrawing(nullptr);
    renderer.setOwnCopies(ownCopies);
    return list;
}

// The benchmark bodies capture this and reach the runs through it, so the object must stay alive
// and in place while they can still run. The captured shot references point into a static array
// and need no such care.
DrawnFrames::DrawnFrames(const std::vector<LevelRun>& runs, Timing timing) : runs_(runs) {
    for (const Shot& shot : kShots) {
        auto ours = [this, &shot](benchmark::State& state) {
            GameSession session;
            prepare(session, shot);
            for (auto _ : state) {
                session.draw();
            }
        };
        auto floor = [this, &shot](benchmark::State& state) {
            GameSession session;
            prepare(session, shot);
            // Preparing and recording happen before the state loop, so neither is timed. The
            // session stays in scope because the replay draws on its renderer.
            floors::DrawList list = recordFrame(session, Copies::AsTheEngineDraws);
            SDL_Renderer* renderer = screen();
            for (auto _ : state) {
                floors::replay(renderer, list);
                SDL_RenderPresent(renderer);
            }
        };
        registerPair(nameOf(shot), ours, floor, timing);
    }
    for (int scale : kScales) {
        // Builds the same body for any scale, taking it by value since the returned lambda
        // outlives this call. The pair's floor is the body at scale 1, so its ratio shows what the
        // extra pixels cost.
        auto drawAt = [this](int pixelsAPoint) {
            return [this, pixelsAPoint](benchmark::State& state) {
                GameSession session(pixelsAPoint);
                prepare(session, kShots[kScaledShot]);
                for (auto _ : state) {
                    session.draw();
                }
            };
        };
        registerPair(scaledName(scale), drawAt(scale), drawAt(1), timing);
    }
}

void DrawnFrames::prepare(GameSession& session, const Shot& shot) const {
    // Levels count from 1 and runs from 0, so level 9 takes runs_[8]; at() throws if the runs are
    // too few.
    prepare(session, runs_.at(static_cast<std::size_t>(shot.level - 1)), shot);
}

void DrawnFrames::prepare(GameSession& session, const LevelRun& run, const Shot& shot) {
    LevelReplay replay(session, run);
    // Stops at 600 frames or when the recorded run is done, whichever comes first.
    for (long frame = 0; frame < kPlayFrames && !replay.done(); ++frame) {
        replay.frame();
    }
    if (shot.paused) {
        session.pause();
    }
    session.draw(); // every picture is uploaded before anything is timed
}

void DrawnFrames::check(std::vector<std::string>& problems) {
    // Starting afresh keeps calls_[i] matched to kShots[i] when check() is called again. report()
    // reads these counts, so it shows them only after a check.
    calls_.clear();
    for (const Shot& shot : kShots) {
        GameSession session;
        prepare(session, shot);
        floors::DrawList list = recordFrame(session, Copies::AsTheEngineDraws);
        calls_.push_back(list.size());
        // The floor must make the very calls that ours makes as it is timed (the same copies of
        // the same textures), and draw the same picture.
        floors::DrawList timed;
        recordDrawing(&timed);
        // No frame is played since the recording, so both lists describe the same moment of the
        // game.
        session.draw();
        recordDrawing(nullptr);
        if (timed != list) {
            problems.push_back(std::string(shot.name) + ": the floor's " +
                               std::to_string(list.size()) + " SDL calls are not the " +
                               std::to_string(timed.size()) +
                               " that the engine makes drawing the frame: it draws another way");
        }
        // Read before the replay, which draws over the same render target.
        std::vector<std::uint32_t> engineDrew = screenPixels();
        floors::replay(screen(), list);
        std::vector<std::uint32_t> floorDrew = screenPixels();
        // An empty list is a failure in its own right: replaying it would leave the engine's
        // picture on screen, and the two would compare equal.
        if (list.empty() || floorDrew != engineDrew) {
            long differ = 0;
            // Vectors of different sizes already compare unequal; the shorter length keeps the
            // count within both.
            for (std::size_t i = 0; i < std::min(floorDrew.size(), engineDrew.size()); ++i) {
                differ += floorDrew[i] != engineDrew[i] ? 1 : 0;
            }
            problems.push_back(std::string(shot.name) + ": the replayed draw list (" +
                               std::to_string(list.size()) +
                               " calls) differs from the engine's "
                               "picture in " +
                               std::to_string(differ) + " pixels");
        }
    }
}

void DrawnFrames::report(const BenchmarkResults& results, FigureTable& table) const {
    for (const Shot& shot : kShots) {
        Figure figure = results.pairFigure(nameOf(shot), std::string("drawn frame, ") + shot.name,
                                           BenchmarkResults::kMicroseconds, goals::kDrawnFrame);
        // The subtraction gives the shot's position only because the loop binds a reference to the
        // array element; a copy would have an unrelated address.
        std::size_t index = static_cast<std::size_t>(&shot - kShots);
        if (index < calls_.size()) {
            figure.addNote(std::to_string(calls_[index]) +
                           " SDL calls, the floor's the same as ours (the engine's kept copies "
                           "of stretched and flipped pictures); software renderer, " +
                           std::to_string(GameSession::kScreenWidth) + " × " +
                           std::to_string(GameSession::kScreenHeight) + " pixels");
        }
        table.add(figure);
    }
    for (int scale : kScales) {
        // Scale 3 is shown with an empty goal.
        Figure figure = results.pairFigure(scaledName(scale), scalingTitle(scale),
                                           BenchmarkResults::kMicroseconds,
                                           scale == 2 ? goals::kDrawnAtScale2 : Goal{});
        // Pixels grow with the square of the scale: 4 times as many at scale 2, 9 times at scale
        // 3.
        figure.addNote("a scaling row, not a floor: the floor column is our own frame at 272 × "
                       "480; software renderer, pictures stretched linearly as in the window; " +
                       std::to_string(scale * scale) + " × is what the pixels alone would cost");
        table.add(figure);
    }
}

} // namespace bench
