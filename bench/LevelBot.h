// A steady player with no randomness of its own, deciding each frame's input from the level.

#pragma once

namespace coopdash {
class LevelLayer;
} // namespace coopdash

namespace bench {

class InputScript;

// Plays a level the way a steady player would, with no randomness of its own: it leans
// towards the nearest egg, else the nearest bird, flaps whenever the chicken sinks below a
// point above its target, and sends a tilt every other frame, as a phone sends 30 a second.
// What it decides depends only on the level's state, so a seeded level plays alike each time.
class LevelBot {
public:
    // Adds the input for the frame about to run to script, from where the level stands now.
    void decide(long frame, const coopdash::LevelLayer& level, InputScript& script);

private:
    long lastFlap_ = -1000;
};

} // namespace bench
