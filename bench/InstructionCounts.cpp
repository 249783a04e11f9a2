// Running this bench as a child under callgrind, counting only inside the counted work, and
// reading its counts.

#include "InstructionCounts.h"

#include "DrawnFrames.h"
#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "Sanitized.h"
#include "StartupFigures.h"
#include "floors/ChipmunkFloor.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <valgrind/callgrind.h>

// The one function callgrind counts in (--toggle-collect): only the work it is handed, none of
// what sets that work up. C linkage gives it a name that does not depend on the compiler (the
// optimiser may still add a suffix to a copy: the toggle takes any).
extern "C" __attribute__((noinline)) void bench_counted_work(void (*work)(void*), void* context) {
    work(context);
}

namespace bench {

namespace {

// Children counted at once: each is one core's work, and the machine may be shared.
constexpr std::size_t kParallel = 4;
// Both sides of a drawn count repeat the frame this many times, and the child prints the number as
// its units. pairFigure divides by it, so the figure stays per draw whatever the number is.
constexpr long kDrawsCounted = 10;

// Carries a lambda with captures through a plain C function pointer: the captureless lambda casts
// context back to F and calls it. The pointer to work stays valid because the call returns before
// counted does. Hand it a temporary, as countOne does: for a named lambda F would be a reference
// type, and a pointer to that does not compile.
template <class F> void counted(F&& work) {
    bench_counted_work([](void* context) { (*static_cast<F*>(context))(); }, &work);
}

struct Count {
    std::string what;   // "simulated 3 ours"
    std::string output; // the child's standard output
    std::string file;   // callgrind's
    std::FILE* pipe = nullptr;
    bool ok = false;
    double instructions = 0;
    // Of a child that dumps after each frame: each frame's count, and what Chipmunk spent in it
    // growing its contact buffers (kChipmunkGrowth).
    std::vector<double> parts;
    std::vector<double> chipmunkGrowth;
    long units = 0; // frames or draws counted
    std::string outcome;
};

// Wraps text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

void start(Count& count, const std::string& program, long frames, const std::string& folder) {
    count.file = folder + "/callgrind." + std::to_string(::getpid()) + "." +
                 std::to_string(std::hash<std::string>{}(count.what));
    std::string command = "SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --collect-atstart=no "
                          "--toggle-collect='bench_counted_work*' --combine-dumps=yes "
                          "--dump-line=no --callgrind-out-file=" +
                          shellQuoted(count.file) + " " + shellQuoted(program) + " --count " +
                          shellQuoted(count.what) + " --count-frames " + std::to_string(frames) +
                          " 2>/dev/null";
    count.pipe = ::popen(command.c_str(), "r");
}

// Chipmunk's own work in a new space's first steps: it allocates and clears a contact buffer
// in each of them (the bare floor's space the same), as many as the contacts it keeps.
constexpr const char* kChipmunkGrowth = "cpSpacePushFreshContactBuffer";

// Of each part callgrind wrote (the child dumps one after each frame it counts one by one, and
// callgrind one at its exit): its instructions ("totals: N", at the part's end) and those of
// the calls to kChipmunkGrowth in it (a "cfn=(ID)" line, then "calls=" and the line with the
// call's cost, last; the ID is named where it first appears, "fn=(ID) NAME" or "cfn=(ID) NAME").
void readParts(const std::string& file, Count& count) {
    std::ifstream in(file);
    const std::string totals = "totals: ";
    std::string growthId; // "(ID)" once the name has been seen
    bool growthCall = false;
    bool costNext = false;
    double growth = 0;
    for (std::string line; std::getline(in, line);) {
        if (costNext) {
            costNext = false;
            growth += std::stod(line.substr(line.find_last_of(' ') + 1));
        } else if (line.rfind("fn=", 0) == 0 || line.rfind("cfn=", 0) == 0) {
            // "(ID)", or the whole name where callgrind writes names uncompressed.
            const std::string name = line.substr(line.find('=') + 1);
            const std::size_t close = name.find(')');
            const std::string id = close == std::string::npos ? name : name.substr(0, close + 1);
            if (growthId.empty() && line.find(kChipmunkGrowth) != std::string::npos) {
                growthId = id;
            }
            growthCall = line[0] == 'c' && id == growthId;
        } else if (line.rfind("calls=", 0) == 0) {
            costNext = growthCall;
        } else if (line.rfind(totals, 0) == 0) {
            count.parts.push_back(std::stod(line.substr(totals.size())));
            count.chipmunkGrowth.push_back(growth);
            growth = 0;
        }
    }
}

void finish(Count& count) {
    if (count.pipe == nullptr) {
        return;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, count.pipe) != nullptr) {
        count.output += buffer;
    }
    bool exited = ::pclose(count.pipe) == 0;
    count.pipe = nullptr;
    std::istringstream lines(count.output);
    std::string word;
    lines >> word >> count.units;
    std::getline(lines >> std::ws, count.outcome);
    readParts(count.file, count);
    count.instructions = count.parts.empty() ? -1 : 0;
    for (double part : count.parts) {
        count.instructions += part;
    }
    count.ok = exited && word == "units" && count.units > 0 && count.instructions > 0;
    std::error_code ignored;
    std::filesystem::remove(count.file, ignored);
}

// Gives thousands of instructions per unit, each side divided by its own units: 12,000,000
// instructions over 600 frames make 20. If either side failed, neither number is set and the note
// names the failed one, ours first when both did.
Figure pairFigure(const std::string& name, const Count& ours, const Count& floor,
                  const Goal& goal) {
    Figure figure;
    figure.name = name;
    figure.unit = "k instructions";
    figure.goal = goal;
    if (ours.ok && floor.ok) {
        figure.ours = ours.instructions / static_cast<double>(ours.units) / 1000;
        figure.floor = floor.instructions / static_cast<double>(floor.units) / 1000;
    } else {
        figure.note = "not counted: " + (ours.ok ? floor.what : ours.what) + " failed";
    }
    return figure;
}

// The frame of play with the most instructions after the first, against the run's median frame:
// a frame that stops to decode a picture or read a sound shows here.
Figure longestFrame(const Count& count, const LevelRun& run) {
    Figure figure;
    figure.name = "most instructions in one frame of play, level " + std::to_string(run.level) +
                  ", against the median frame";
    figure.unit = "k instructions";
    figure.goal = goals::kLongestFrame;
    // The child's parts: one per frame, then callgrind's own at the exit (nothing counted).
    const std::size_t frames = count.parts.empty() ? 0 : count.parts.size() - 1;
    if (!count.ok || frames < 2 || static_cast<long>(frames) != run.frames) {
        figure.note = "unmeasured: " + count.what + " failed";
        return figure;
    }
    if (count.outcome != run.outcome.describe()) {
        figure.note = "unmeasured: the run counted frame by frame ended at " + count.outcome +
                      ", not where the recording did";
        return figure;
    }
    std::vector<double> ours(frames);
    double growth = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        ours[i] = count.parts[i] - count.chipmunkGrowth[i];
        growth = std::max(growth, count.chipmunkGrowth[i]);
    }
    const auto most = std::max_element(ours.begin() + 1, ours.end());
    figure.ours = *most / 1000;
    figure.floor = medianOf(std::vector<double>(ours.begin() + 1, ours.end())) / 1000;
    std::ostringstream note;
    note << std::fixed << std::setprecision(0)
         << "not a floor: the floor column is the median frame of the same run; the most is frame "
         << (most - ours.begin()) << " of " << frames << " (the first, " << ours.front() / 1000
         << " k, left out); the level started in a fresh session, nothing loaded before its "
            "set-up; less Chipmunk's growing its contact buffers in the space's first steps (up "
            "to "
         << growth / 1000 << " k a frame, the bare floor's the same)";
    figure.note = note.str();
    return figure;
}

std::string outcomeOf(const GameSession& session) {
    return LevelOutcome::of(session).describe();
}

} // namespace

std::string InstructionCounts::unavailable() {
    if (BENCH_SANITIZED) {
        return "a sanitizer build does not run under valgrind";
    }
    if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
        return "valgrind is not installed (tools/install-deps.sh bench)";
    }
    return "";
}

void InstructionCounts::measure(const std::string& program, const std::vector<LevelRun>& runs,
                                bool quick, FigureTable& table,
                                std::vector<std::string>& problems) {
    if (std::string why = unavailable(); !why.empty()) {
        Figure figure;
        figure.name = "instructions per simulated and drawn frame";
        figure.note = "not counted: " + why;
        table.add(figure);
        return;
    }
    std::vector<Count> counts;
    const std::size_t levels = quick ? 1 : runs.size();
    for (std::size_t level = 1; level <= levels; ++level) {
        for (const char* side : {"ours", "floor"}) {
            counts.emplace_back().what = "simulated " + std::to_string(level) + " " + side;
        }
    }
    const std::size_t shots = quick ? 0 : DrawnFrames::shots().size();
    for (std::size_t shot = 0; shot < shots; ++shot) {
        for (const char* side : {"ours", "floor"}) {
            counts.emplace_back().what = "drawn " + std::to_string(shot) + " " + side;
        }
    }
    // The busiest shot drawn for a window at scale 2, against itself at one pixel a point.
    constexpr std::size_t kScaledShot = 2;
    const std::size_t scaled = counts.size();
    if (shots > kScaledShot) {
        counts.emplace_back().what = "drawn " + std::to_string(kScaledShot) + " ours 2";
    }
    // Each frame of each level's run counted alone, in a session where nothing is loaded yet.
    const std::size_t perFrame = counts.size();
    for (std::size_t level = 1; level <= levels; ++level) {
        counts.emplace_back().what = "frames " + std::to_string(level) + " ours";
    }
    const std::size_t startup = counts.size();
    if (!quick) {
        for (const char* side : {"ours", "floor"}) {
            counts.emplace_back().what = std::string("startup 0 ") + side;
        }
    }
    const long frames = runs.front().frames;
    const std::string folder = std::filesystem::temp_directory_path().string();
    for (std::size_t first = 0; first < counts.size(); first += kParallel) {
        std::size_t end = std::min(counts.size(), first + kParallel);
        for (std::size_t i = first; i < end; ++i) {
            start(counts[i], program, frames, folder);
        }
        for (std::size_t i = first; i < end; ++i) {
            finish(counts[i]);
        }
    }
    for (std::size_t level = 1; level <= levels; ++level) {
        const Count& ours = counts[2 * (level - 1)];
        const Count& floor = counts[2 * (level - 1) + 1];
        const LevelRun& run = runs[level - 1];
        Figure figure =
            pairFigure("simulated frame, level " + std::to_string(level) + ", instructions", ours,
                       floor, goals::kSimulatedFrame);
        if (ours.ok && ours.outcome != run.outcome.describe()) {
            problems.push_back("level " + std::to_string(level) +
                               ": the run counted by callgrind ended at " + ours.outcome +
                               ", not at " + run.outcome.describe());
        }
        figure.addNote(std::to_string(run.frames) + " frames, the same for both");
        table.add(figure);
    }
    for (std::size_t shot = 0; shot < shots; ++shot) {
        Figure figure = pairFigure(
            std::string("drawn frame, ") + DrawnFrames::shots()[shot].name + ", instructions",
            counts[2 * levels + 2 * shot], counts[2 * levels + 2 * shot + 1], goals::kDrawnFrame);
        figure.addNote(
            std::to_string(kDrawsCounted) +
            " draws each, the floor's calls the same as ours (the engine's kept copies)");
        table.add(figure);
    }
    if (shots > kScaledShot) {
        Figure figure = pairFigure(DrawnFrames::scalingTitle(2) + ", instructions", counts[scaled],
                                   counts[2 * levels + 2 * kScaledShot], goals::kDrawnAtScale2);
        figure.addNote("a scaling row, not a floor: the floor column is our own frame at 272 × "
                       "480; software renderer, pictures stretched linearly as in the window");
        table.add(figure);
    }
    for (std::size_t level = 1; level <= levels; ++level) {
        table.add(longestFrame(counts[perFrame + level - 1], runs[level - 1]));
    }
    if (!quick) {
        Figure figure = pairFigure("start-up to the first frame, headless, instructions",
                                   counts[startup], counts[startup + 1], goals::kStartup);
        figure.addNote("one start each, after one that loaded the libraries; the shut-down is "
                       "not counted");
        table.add(figure);
    }
    for (const Count& count : counts) {
        if (!count.ok) {
            problems.push_back("instruction count of " + count.what + " failed" +
                               (count.output.empty() ? "" : ": " + count.output));
        }
    }
}

int InstructionCounts::countOne(const std::string& what, long frames) {
    std::istringstream words(what);
    std::string kind;
    std::size_t index = 0;
    std::string side;
    int scale = 1;
    words >> kind >> index >> side;
    if (!(words >> scale) || scale < 1 || scale > 4) {
        scale = 1; // not given: one pixel a point
    }
    bool ours = side == "ours";
    if (kind == "simulated" && index >= 1 && index <= 9) {
        GameSession session;
        LevelRun run = recordLevelRun(session, static_cast<int>(index), frames);
        long units = 0;
        if (ours) {
            LevelReplay replay(session, run);
            counted([&] {
                while (!replay.done()) {
                    replay.frame();
                }
            });
            units = replay.framesRun();
        } else {
            floors::ChipmunkFloor space(run.physics);
            counted([&] {
                for (std::size_t step = 0; step < space.stepCount(); ++step) {
                    space.step(step);
                }
            });
            units = static_cast<long>(space.stepCount());
        }
        std::cout << "units " << units << " " << outcomeOf(session) << "\n";
        return 0;
    }
    if (kind == "frames" && index >= 1 && index <= 9) {
        LevelRun run;
        {
            GameSession recording;
            run = recordLevelRun(recording, static_cast<int>(index), frames);
        }
        // Anew, with nothing decoded or read: as the first level a player starts.
        GameSession session;
        LevelReplay replay(session, run);
        while (!replay.done()) {
            counted([&] { replay.frame(); });
            CALLGRIND_DUMP_STATS;
        }
        std::cout << "units " << replay.framesRun() << " " << outcomeOf(session) << "\n";
        return 0;
    }
    if (kind == "drawn" && index < DrawnFrames::shots().size()) {
        const DrawnFrames::Shot& shot = DrawnFrames::shots()[index];
        GameSession session(scale);
        LevelRun run = recordLevelRun(session, shot.level, frames);
        DrawnFrames::prepare(session, run, shot);
        floors::DrawList list =
            DrawnFrames::recordFrame(session, DrawnFrames::Copies::AsTheEngineDraws);
        SDL_Renderer* renderer = engine::Engine::instance().renderer()->sdl();
        counted([&] {
            for (long i = 0; i < kDrawsCounted; ++i) {
                if (ours) {
                    session.draw();
                } else {
                    floors::replay(renderer, list);
                    SDL_RenderPresent(renderer);
                }
            }
        });
        std::cout << "units " << kDrawsCounted << " " << outcomeOf(session) << "\n";
        return 0;
    }
    if (kind == "startup") {
        // The start before the counted one loads the libraries' own first-time work.
        const floors::StartupWork work = StartupFigures::firstFrameWork();
        std::unique_ptr<GameSession> game;
        std::unique_ptr<floors::BareHeadlessStart> bare;
        counted([&] {
            if (ours) {
                game = StartupFigures::startGame();
            } else {
                bare = std::make_unique<floors::BareHeadlessStart>(work);
            }
        });
        bool started = ours ? game != nullptr : bare->presented();
        std::cout << (started ? "units 1 started\n" : "units 0 failed\n");
        return 0;
    }
    std::cerr << "nothing to count by \"" << what << "\"\n";
    return 2;
}

} // namespace bench
