#pragma once

// The late files as a script says they come: how many parts, and how many are in.

#include "platform/FileArrival.h"

namespace coopdash {

// The late files' parts as a script's `late` and `arrived` lines set them, for replaying a
// browser session: a scene waits for a part until the line that brings it in, at the frame the
// browser had it. The files themselves are all on the desktop's disk from the start, so none
// is held back from loading (partOf says no file is late).
class ScriptedArrival : public engine::FileArrival::Source {
public:
    explicit ScriptedArrival(int parts) : parts_(parts) {}
    void setPartsIn(int in) { in_ = in; }

    int partCount() override { return parts_; }
    int partsIn() override { return in_; }
    float share(int part) override { return part < in_ ? 1.0f : 0.0f; }
    int partOf(const std::string&) override { return -1; }

private:
    int parts_;
    int in_ = 0;
};

} // namespace coopdash
