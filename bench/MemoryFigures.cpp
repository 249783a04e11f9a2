// Playing the hour and reading the peak resident set and the growth of the resident set and
// the heap.

#include "MemoryFigures.h"

#include "EndlessPlay.h"
#include "FigureTable.h"
#include "GameSession.h"
#include "Goals.h"
#include "ProcessMemory.h"

#include <string>

namespace bench {

namespace {
constexpr long kMinuteFrames = 3600;
constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr int kLevel = 9;

// An hour of the bot playing level 9. Growth is read at the same moment of a level twice, as
// it starts, so that what one level in play holds does not count as growth: at the first start
// after minute 1 and at the last start of the hour.
struct HourOfPlay {
    ProcessMemory first;
    ProcessMemory last;
    int samples = 0; // 1: first taken; 2 and more: last too
    ProcessMemory end;
    int starts = 0;

    HourOfPlay(long frames, bool emptySoundRecord) {
        GameSession session;
        EndlessPlay play(session, kLevel, emptySoundRecord);
        starts = play.starts();
        for (long frame = 0; frame < frames; ++frame) {
            play.frames(1);
            if (play.starts() == starts) {
                continue;
            }
            starts = play.starts();
            if (frame >= kMinuteFrames) {
                (samples++ == 0 ? first : last) = ProcessMemory::now();
            }
        }
        end = ProcessMemory::now();
    }

    // The growth of one measure, in megabytes, into figure (or why there is none).
    void growth(long ProcessMemory::*bytes, Figure& figure) const {
        if (samples >= 2) {
            figure.ours = static_cast<double>(last.*bytes - first.*bytes) / kMegabyte;
        } else {
            figure.note = "not measured: the level did not start twice after minute 1";
        }
    }
};

} // namespace

void measureMemory(long hourFrames, FigureTable& table) {
    HourOfPlay hour(hourFrames, false);
    std::string played = std::to_string(hour.starts) + " starts of level 9 in " +
                         std::to_string(hourFrames / kMinuteFrames) + " simulated minutes";
    Figure peak;
    peak.name = "peak resident memory, level 9";
    peak.unit = "MB";
    peak.ours = static_cast<double>(hour.end.peakResident) / kMegabyte;
    peak.goal = goals::kPeakResident;
    peak.note = "the whole bench process; " + played;
    table.add(peak);

    struct Growth {
        const char* name;
        long ProcessMemory::*bytes;
        const char* note;
    };
    for (const Growth& kind :
         {Growth{"resident memory growth over the simulated hour", &ProcessMemory::resident,
                 "from the first level start after minute 1 to the last"},
          Growth{"heap growth over the simulated hour", &ProcessMemory::heapInUse,
                 "bytes allocated and not freed, same span"}}) {
        Figure growth;
        growth.name = kind.name;
        growth.unit = "MB";
        growth.goal = goals::kResidentGrowth;
        growth.note = kind.note;
        hour.growth(kind.bytes, growth);
        table.add(growth);
    }

    // The same hour with the audio player's record of effects taken every frame: what is left
    // of the growth is not that record's.
    HourOfPlay emptied(hourFrames, true);
    Figure rest;
    rest.name = "heap growth over the simulated hour, effect record emptied every frame";
    rest.unit = "MB";
    rest.goal = goals::kResidentGrowth;
    rest.note = "the growth above less the audio player's record of every effect played";
    emptied.growth(&ProcessMemory::heapInUse, rest);
    table.add(rest);
}

} // namespace bench
