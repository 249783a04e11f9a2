// Reading the window start-up script's lines (tools/startup-bench.sh) into figures.

#pragma once

#include <string>

namespace bench {

class FigureTable;

// The start-up and hitch figures of the script's output, one per audio set-up, into table;
// runs and hitchRuns: the starts the script made of each. A hitch row with a start that measured
// nothing ("-": its frames did not cover the two seconds) has no figure: it is "unmeasured",
// never met. Every row is judged only where the rest of the machine was idle meanwhile (the
// script's "others"), as the game and the bare program are timed in turns. Output with no such
// line gives one unmeasured row that quotes the script's first line.
void readWindowStartup(const std::string& output, int runs, int hitchRuns, FigureTable& table);

} // namespace bench
