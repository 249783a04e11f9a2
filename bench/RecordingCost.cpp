// A level run replayed with the session recorder writing to a file, beside the run without.

#include "RecordingCost.h"

#include "FigureTable.h"
#include "GameSession.h"
#include "driver/SessionRecorder.h"
#include "platform/Engine.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace bench {

namespace {

// Times the same level replay with and without a session recorder attached, and separately counts
// how often the recorder writes. The constructor registers the timed pair, check() plays the run
// once to get the write rate, and report() turns both into figures. The pair's name ties the
// registration to its results, and each recording goes to one temporary file that is removed
// afterwards.
const std::string kName = "recorded frame";
const Goal kRecordedFrame{Goal::Kind::RatioAtMost, 1.25, "≤ 1.25 × floor"};
const Goal kWrites{Goal::Kind::AtMost, 1.0, "≤ 1 a second"};
constexpr double kFramesPerSecond = 60;

// The process id keeps two benches running at once from writing to the same file. Within one
// process the path is the same each time, so recordings must follow one another.
std::string recordingPath() {
    return (std::filesystem::temp_directory_path() /
            ("coopdash-bench-recording-" + std::to_string(::getpid()) + ".scenario"))
        .string();
}

// A recorder on a temporary file, hearing the session from now on; null when it cannot write.
std::unique_ptr<coopdash::SessionRecorder> startRecording(std::string& error) {
    auto recorder = coopdash::SessionRecorder::create(recordingPath(), "", error);
    if (recorder != nullptr) {
        recorder->begin({GameSession::kScreenWidth, GameSession::kScreenHeight},
                        GameSession::kClock, engine::Engine::instance().settings());
    }
    return recorder;
}

// One iteration is one frame of the run; at its end the level starts again, untimed.
void playFrames(benchmark::State& state, const LevelRun& run, bool recording) {
    GameSession session;
    std::string error;
    std::unique_ptr<coopdash::SessionRecorder> recorder;
    // The recorder is created only for the recording side; for the other it stays null, and the
    // rest of the function is the same for both.
    if (recording && (recorder = startRecording(error)) == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    LevelReplay replay(session, run);
    for (auto _ : state) {
        if (replay.done()) {
            state.PauseTiming();
            replay.restart();
            state.ResumeTiming();
        }
        replay.frame();
    }
    // Finishing happens after the timed loop, so its cost is not in the frame time.
    if (recorder != nullptr && !recorder->finish(error)) {
        state.SkipWithError(error.c_str());
    }
    // Removing a file that does not exist is no error, so the side without a recorder can pass
    // here too.
    std::filesystem::remove(recordingPath());
}

} // namespace

RecordingCost::RecordingCost(const LevelRun& run, Timing timing) : run_(run) {
    // The lambdas run later, when the benchmarks do, and refer to the caller's run, not to a copy.
    registerPair(
        kName, [&run](benchmark::State& state) { playFrames(state, run, true); },
        [&run](benchmark::State& state) { playFrames(state, run, false); }, timing);
}

void RecordingCost::check(std::vector<std::string>& problems) {
    GameSession session;
    std::string error;
    auto recorder = startRecording(error);
    if (recorder == nullptr) {
        problems.push_back("recording: " + error);
        return;
    }
    // Writes made while the recording was being opened are subtracted, leaving those made during
    // play.
    const long atStart = recorder->writes();
    LevelReplay replay(session, run_);
    while (!replay.done()) {
        replay.frame();
    }
    const long writes = recorder->writes() - atStart;
    if (!recorder->finish(error)) {
        problems.push_back("recording: " + error);
    }
    std::filesystem::remove(recordingPath());
    // 30 writes over 3600 frames come to 30 * 60 / 3600 = 0.5 a second. The lower bound of one
    // frame avoids dividing by zero for an empty run.
    writesPerSecond_ = static_cast<double>(writes) * kFramesPerSecond /
                       static_cast<double>(std::max(run_.frames, 1L));
}

void RecordingCost::report(const BenchmarkResults& results, FigureTable& table) const {
    Figure frame = results.pairFigure(
        kName, "simulated frame while recording, level " + std::to_string(run_.level),
        BenchmarkResults::kMicroseconds, kRecordedFrame);
    frame.addNote("the floor is the same frame without recording");
    table.add(frame);
    Figure writes;
    writes.name = "recording writes per second of play, level " + std::to_string(run_.level);
    writes.unit = "writes";
    writes.goal = kWrites;
    // Still -1 when check() did not run or could not start a recorder; the figure then goes in
    // without a measured value.
    if (writesPerSecond_ >= 0) {
        writes.ours = writesPerSecond_;
    }
    writes.addNote("whole lines each time, so a kill loses at most the last second");
    table.add(writes);
}

} // namespace bench
