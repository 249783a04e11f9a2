// Standard error redirected into an unnamed temporary file while the capture lives.

#include "platform/StandardErrorCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

StandardErrorCapture::StandardErrorCapture() {
    // Text buffered before the capture must go to the real standard error, not into the file.
    std::fflush(stderr);
    char name[] = "/tmp/coopdash-stderr-XXXXXX";
    file_ = ::mkostemp(name, O_CLOEXEC);
    if (file_ < 0) {
        return; // then nothing is held back
    }
    ::unlink(name);
    // The copy gets descriptor 3 or higher, so it never takes the place of a closed standard
    // stream.
    saved_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0 || ::dup2(file_, 2) < 0) {
        if (saved_ >= 0) {
            ::close(saved_);
        }
        saved_ = -1;
        ::close(file_);
        file_ = -1;
    }
}

StandardErrorCapture::~StandardErrorCapture() {
    const std::string held = stop();
    if (!held.empty()) {
        std::fwrite(held.data(), 1, held.size(), stderr);
        std::fflush(stderr);
    }
}

std::string StandardErrorCapture::take() {
    return stop();
}

std::string StandardErrorCapture::stop() {
    // True after a failed start or an earlier stop, so the destructor prints nothing once take()
    // has handed the text over.
    if (saved_ < 0) {
        return "";
    }
    // Must come before descriptor 2 is restored, or text still buffered would miss the file.
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
    std::string held;
    char buffer[4096];
    ::lseek(file_, 0, SEEK_SET);
    // Reading starts at 0 because the writes through descriptor 2 moved the offset it shares with
    // file_.
    for (ssize_t got = 0; (got = ::read(file_, buffer, sizeof buffer)) > 0;) {
        held.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(file_);
    file_ = -1;
    return held;
}

} // namespace engine
