// Reading the machine's busy time from /proc/stat and this process's own from getrusage.

#include "OtherWork.h"

#include "FigureTable.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bench {

namespace {

// All processors' busy time since boot, in seconds: the first line of /proc/stat, in clock ticks,
// without idle and iowait (guest time is inside user time already, so it is not added).
std::optional<double> machineBusySeconds() {
    std::ifstream stat("/proc/stat");
    std::string label;
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0,
                       steal = 0;
    // The idle and iowait columns are read just to reach the ones after them; a line too short for
    // all eight numbers counts as unreadable.
    if (!(stat >> label >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal) ||
        label != "cpu") {
        return std::nullopt;
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (ticks <= 0) {
        return std::nullopt;
    }
    // The cast comes before the division, since whole-number division would drop part of a second:
    // at 100 ticks a second, 250 ticks are 2.5 s.
    return static_cast<double>(user + nice + system + irq + softirq + steal) /
           static_cast<double>(ticks);
}

double usedSeconds(int who) {
    rusage used{};
    ::getrusage(who, &used);
    return processorSeconds(used);
}

// RUSAGE_CHILDREN takes in a child's time once the child has ended and been waited for; until then
// its work counts as the rest of the machine's.
double ownSeconds() {
    return usedSeconds(RUSAGE_SELF) + usedSeconds(RUSAGE_CHILDREN);
}

} // namespace

double processorSeconds(const rusage& used) {
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

OtherWork::OtherWork()
    : machineBusy_(machineBusySeconds()), own_(ownSeconds()),
      began_(std::chrono::steady_clock::now()) {}

std::optional<double> OtherWork::processorsBusy() const {
    std::optional<double> busy = machineBusySeconds();
    const double span =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
    if (!busy || !machineBusy_ || span <= 0) {
        return std::nullopt;
    }
    // Both differences cover the span since construction. If the machine's busy time rose by 13 s
    // and this process's by 10 s over a span of 10 s, the others come to 3 / 10 = 0.3 processors.
    const double others = (*busy - *machineBusy_) - (ownSeconds() - own_);
    // The kernel's whole ticks and getrusage's finer times need not agree, so a quiet machine can
    // give a slightly negative difference, which is returned as 0.
    return others > 0 ? others / span : 0.0;
}

void judgeOnIdleMachine(Figure& figure, std::optional<double> othersBusy) {
    if (!othersBusy) {
        figure.judgeable = false;
        figure.addNote("the machine's load could not be read (/proc/stat), so the goal is not "
                       "judged");
        return;
    }
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", *othersBusy);
    // Exactly kMostBusy still passes. The quiet branch leaves judgeable as it was, so a figure
    // already ruled out stays ruled out.
    if (*othersBusy > OtherWork::kMostBusy) {
        figure.judgeable = false;
        figure.addNote(std::string("the rest of the machine kept ") + shown +
                       " processors busy meanwhile, so the goal is not judged");
    } else {
        figure.addNote(std::string("the rest of the machine kept ") + shown +
                       " processors busy (idle)");
    }
}

} // namespace bench
