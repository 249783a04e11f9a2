// Turning a real clock into the engine's fixed frames for a backend called back now and then.

#pragma once

namespace engine {

// Turns a real clock into the engine's fixed frames for a backend that is called back now and
// then (a window's loop, a browser's animation frames): each call adds the time since the one
// before and says how many whole frame intervals are due. Time owed is kept from call to call,
// so frames run at the interval's rate on average whatever the callbacks' rate; at most a
// quarter of a second of it, so a stall or a hidden page does not come back to a burst of
// catch-up frames. The first call makes one frame due at once.
class FramePacer {
public:
    // now: seconds on any steady clock; interval: seconds a frame (none are due for 0 or less).
    int due(double now, double interval);
    // Forgets the clock: the next call counts as the first (after the app was away).
    void restart() { started_ = false; }

private:
    bool started_ = false;
    double last_ = 0;
    double owed_ = 0;
};

} // namespace engine
