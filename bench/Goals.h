// The goals the bench's figures are read against.

#pragma once

#include "FigureTable.h"

// The goals the figures are read against.
namespace bench::goals {

inline const Goal kSimulatedFrame{Goal::Kind::RatioAtMost, 2.0, "≤ 2 × floor"};
inline const Goal kDrawnFrame{Goal::Kind::RatioAtMost, 1.2, "≤ 1.2 × floor"};
// No frame of play over 3 times the median frame's work (after the first).
inline const Goal kLongestFrame{Goal::Kind::RatioAtMost, 3.0, "≤ 3 × the median frame"};
inline const Goal kDrawnAtScale2{Goal::Kind::RatioAtMost, 4.5, "≤ 4.5 × the 272 × 480 frame"};
inline const Goal kStartup{Goal::Kind::RatioAtMost, 1.3, "≤ 1.3 × floor"};
inline const Goal kNoHitch{Goal::Kind::AtMost, 25.0, "≤ 25 ms"};
// Over 3 minutes of level 9, on an idle machine.
inline const Goal kNoMissedFrame{Goal::Kind::AtMost, 0.0, "0 (idle machine, 3 minutes)"};
inline const Goal kPeakResident{Goal::Kind::AtMost, 60.0, "≤ 60 MB"};
// "No growth": under 0.1 MB over the hour, the allocator's own slack.
inline const Goal kResidentGrowth{Goal::Kind::AtMost, 0.1, "no growth (< 0.1 MB)"};
inline const Goal kNoAllocations{Goal::Kind::AtMost, 0.0, "0"};
inline const Goal kAllocationsInPlay{Goal::Kind::AtMost, 0.05, "≤ 0.05"};
inline const Goal kDriverSpeed{Goal::Kind::AtLeast, 5000.0, "≥ 5000 × real time"};
inline const Goal kDriverAgainstFloor{Goal::Kind::RatioAtLeast, 0.8, "≥ 0.8 × floor"};
inline const Goal kDriverWithScreenshots{Goal::Kind::AtLeast, 300.0, "≥ 300 × real time"};

} // namespace bench::goals
