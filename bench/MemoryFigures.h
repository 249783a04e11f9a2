// The process's memory over a simulated hour of the bot playing level 9.

#pragma once

namespace bench {

class FigureTable;

// The process's memory while the bot plays level 9 for a simulated hour (restarting it
// whenever it ends): the peak resident set, how much the resident set and the heap grew over
// the hour, and the heap's growth again in an hour whose record of sound effects is emptied
// every frame. Run it first: the peak is the process's, so anything measured before it would
// count.
void measureMemory(long hourFrames, FigureTable& table);

} // namespace bench
