// Holding back what is printed to standard error, and handing it over or writing it out.

#include "platform/StandardErrorCapture.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using engine::StandardErrorCapture;

void printBothWays(const char* text) {
    std::fprintf(stderr, "%s", text); // through stdio's buffer
    [[maybe_unused]] ssize_t written = ::write(2, text, std::strlen(text)); // as a library may
}

TEST(StandardErrorCapture, HoldsBackWhatIsPrintedAndHandsItOver) {
    StandardErrorCapture outer;
    {
        StandardErrorCapture inner;
        printBothWays("probing\n");
        // One call prints its text twice, once by each route, so both must be held back.
        EXPECT_EQ(inner.take(), "probing\nprobing\n");
        printBothWays("after\n"); // the capture has ended: this reaches the outer one
    }
    EXPECT_EQ(outer.take(), "after\nafter\n");
}

TEST(StandardErrorCapture, WhatIsNotTakenIsWrittenOutWhenItEnds) {
    // Declared first so that it is still capturing when the inner one's destructor writes out its
    // untaken text.
    StandardErrorCapture outer;
    {
        StandardErrorCapture inner;
        printBothWays("kept\n");
    }
    EXPECT_EQ(outer.take(), "kept\nkept\n");
}

} // namespace
