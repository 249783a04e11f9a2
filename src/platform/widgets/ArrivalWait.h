// A button's wait for a part of the late files, with a bar on the button meanwhile.

#pragma once

#include "platform/Node.h"

#include <functional>

namespace engine {

class ProgressBar;

// What a button does once the files it needs are in (FileArrival): at once when they are;
// else a bar across the button's foot fills as the part comes in, and once it is in the bar
// goes and the action runs, once. One wait at a time: a button that waits already keeps its
// wait (pressed again, it does nothing more), and a press of another button that must wait
// moves the wait to it, dropping the first one's action. The wait ends without its action
// once its scene starts to leave (the player went back meanwhile, or another scene came over).
class ArrivalWait : public Node {
public:
    static void runWhenIn(Node* button, int part, std::function<void()> action);

    bool init(Node* button, int part, std::function<void()> action);
    ~ArrivalWait() override;
    const char* className() const override { return "ArrivalWait"; }
    void update(float dt) override;
    void onExitTransitionDidStart() override;
    // {"part": the part waited for}; the bar's share is left out, as the bytes' pace is the
    // network's and a replay has none.
    void describeState(nlohmann::json& state) const override;

    static constexpr int kTag = 0x417277; // the wait among the button's children
    static constexpr float kBarHeight = 6;
    static constexpr float kBarWidthShare = 0.8f; // of the button's width
    static constexpr float kBarRise = 6;          // from the button's foot to the bar's middle

private:
    ProgressBar* bar_ = nullptr;
    int part_ = 0;
    std::function<void()> action_;
    bool cancelled_ = false;      // its scene started to leave
    static ArrivalWait* current_; // the one wait, until it is freed
};

} // namespace engine
