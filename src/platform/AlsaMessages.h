#pragma once

namespace engine {

// ALSA, the sound library SDL opens on Linux, prints its own "ALSA lib ..." lines on standard
// error when it finds no sound card: several a start, before the engine's one clear warning.
// Once called, what ALSA reports goes to the engine's log as debug lines (seen with verbose
// output) instead. Call before SDL's audio starts. Does nothing where there is no ALSA library;
// calling it again does nothing more.
void routeAlsaMessagesToLog();

} // namespace engine
