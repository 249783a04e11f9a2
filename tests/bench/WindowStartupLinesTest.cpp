// The window start-up rows as the script's lines make them: a start that measured nothing is
// "unmeasured", never met, and a busy machine leaves the goal unclear.

#include "WindowStartupLines.h"

#include "FigureTable.h"

#include <gtest/gtest.h>
#include <string>

namespace bench {
namespace {

// One printed output of the script and the verdicts its two rows must get. The name is shown when
// a check fails.
struct Case {
    const char* what;
    const char* output;
    Verdict startup; // the first row's
    Verdict hitch;   // the second row's
};

// The two rows are judged apart: a single '-' among the three game times leaves the hitch row
// unmeasured while the start-up row above it stays met. The busy case repeats the idle case's
// hitch times and raises only "others", from 0.01 to 1.20, so that figure alone turns met into
// unclear.
TEST(WindowStartupLines, EachRowIsMeasuredAndJudgedOnAnIdleMachineOrSaysWhyNot) {
    const Case cases[] = {
        {"measured, idle",
         "  audio dummy: game 101.0, bare 87.2, ratio 1.16, others 0.02\n"
         "  hitch audio dummy: game 17.9 18.2 17.5; bare 18.4 18.1 18.3; "
         "others 0.01\n",
         Verdict::Met, Verdict::Met},
        {"a start with no second frame",
         "  audio dummy: game 101.0, bare 87.2, ratio 1.16, others 0.02\n"
         "  hitch audio dummy: game 17.9 - 17.5; bare 18.4 18.1 18.3; others 0.01\n",
         Verdict::Met, Verdict::Unmeasured},
        {"no start measured",
         "  audio dummy: game 101.0, bare 87.2, ratio 1.16, others 0.02\n"
         "  hitch audio dummy: game - - -; bare - - -; others 0.01\n",
         Verdict::Met, Verdict::Unmeasured},
        {"a busy machine",
         "  audio failing: game 143.0, bare 100.0, ratio 1.43, others 2.50\n"
         "  hitch audio failing: game 17.9 18.2 17.5; bare 18.4 18.1 18.3; "
         "others 1.20\n",
         Verdict::Unclear, Verdict::Unclear},
    };
    for (const Case& c : cases) {
        // A new table for each case, so the row count and the indices below concern this output
        // alone.
        FigureTable table;
        readWindowStartup(c.output, 15, 3, table);
        // An assertion, since the lines below index both rows; a failure here ends the test and
        // skips the remaining cases.
        ASSERT_EQ(table.figures().size(), 2u) << c.what;
        EXPECT_EQ(table.figures()[0].verdict(), c.startup) << c.what;
        EXPECT_EQ(table.figures()[1].verdict(), c.hitch) << c.what;
    }
}

TEST(WindowStartupLines, AScriptThatMeasuredNothingGivesOneUnmeasuredRow) {
    FigureTable table;
    readWindowStartup("Xvfb did not start\nmore\n", 15, 5, table);
    ASSERT_EQ(table.figures().size(), 1u);
    EXPECT_EQ(table.figures()[0].verdict(), Verdict::Unmeasured);
    // The row's note must carry the script's own first line, so the table tells why nothing was
    // measured.
    EXPECT_NE(table.figures()[0].note.find("Xvfb did not start"), std::string::npos);
}

} // namespace
} // namespace bench
