// The tests' main: the sanitizers' defaults, then every test.

#include "platform/SanitizerDefaults.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
