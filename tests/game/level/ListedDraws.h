#pragma once

// Random draws set by a test, for the level's rules without a scene.

#include "level/RandomDraws.h"

#include <gtest/gtest.h>
#include <vector>

// Hands out the values listed, in order, and counts what was taken; a draw past the end fails
// the test (and gives 0).
class ListedDraws final : public coopdash::RandomDraws {
public:
    explicit ListedDraws(std::vector<long> values = {}) : values_(std::move(values)) {}
    long next() override {
        if (taken_ >= values_.size()) {
            ADD_FAILURE() << "a draw more than the " << values_.size() << " listed";
            return 0;
        }
        return values_[taken_++];
    }
    std::size_t taken() const { return taken_; }

private:
    std::vector<long> values_;
    std::size_t taken_ = 0;
};
