// Direct calls into ALSA before SDL's audio starts: its messages routed to the log, and
// whether a playback device opens at all.

#pragma once

namespace engine {

// ALSA, the sound library SDL opens on Linux, asked directly before SDL's audio starts. Each
// does nothing, or answers true, where there is no ALSA library.
namespace alsa {

// Without a sound card ALSA prints its own "ALSA lib ..." lines on standard error, several a
// start, before the engine's one clear warning. Once called, what ALSA reports goes to the
// engine's log as debug lines (seen with verbose output) instead. Calling it again does nothing.
void routeMessagesToLog();

// Whether ALSA's playback device (AUDIODEV, or "default", as SDL opens it) opens now. SDL's
// ALSA driver, once started, takes 100 ms to shut down (its device watch sleeps in steps of
// that much): one that would find no device is better not started.
bool playbackDeviceOpens();

} // namespace alsa

} // namespace engine
