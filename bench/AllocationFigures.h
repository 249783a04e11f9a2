// The figures for heap allocations per frame in steady play.

#pragma once

#include "LevelRun.h"

#include <vector>

namespace bench {

class FigureTable;

// Heap allocations per frame (the frame's input and the frame), counted over every recorded
// run played again once its pictures are loaded: the mean in steady play, and the frames in
// which no actor changes state.
void measureAllocations(const std::vector<LevelRun>& runs, FigureTable& table);

} // namespace bench
