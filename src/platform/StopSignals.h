// SIGTERM, SIGINT and SIGHUP turned into a stop request the frame loop reads.

#pragma once

namespace engine {

// The signals that ask a process to end (SIGTERM, SIGINT, SIGHUP), turned into a request the
// frame loop reads, so that the game ends as when its window is closed: whatever it finishes on
// the way out (a recording's closing lines) is finished. The handler only sets a flag.
class StopSignals {
public:
    // Installs the handler for the three signals. Safe to call more than once.
    static void listen();
    // True once one of them has arrived since listen().
    static bool requested();
};

} // namespace engine
