// Holding back what libraries print on standard error, to show it or drop it afterwards.

#pragma once

#include <string>

namespace engine {

// Holds back what libraries print on standard error (file descriptor 2) while it lives, so that
// a caller can decide after a call whether those lines belong in front of the user. Used around
// a library call that prints its own probing (the display libraries do when there is no
// display). Whatever is held back and not taken is written to standard error on destruction:
// nothing is lost. Not reentrant; one at a time.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture and hands over what was printed meanwhile instead of writing it.
    std::string take();

private:
    std::string stop();

    int saved_ = -1; // the real standard error while capturing; -1 once stopped
    int file_ = -1;  // an unnamed temporary file that held it
};

} // namespace engine
