// Reporting misuse of the engine: abort in strict builds, one warning per text otherwise.

#include "platform/Misuse.h"

#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#ifndef COOPDASH_STRICT
#define COOPDASH_STRICT 0
#endif

namespace engine::misuse {

namespace {
bool strict = COOPDASH_STRICT != 0;
} // namespace

bool isStrict() {
    return strict;
}

void setStrict(bool on) {
    strict = on;
}

void report(const std::string& what, const char* fix) {
    if (strict) {
        std::fprintf(stderr, "engine misuse: %s. %s\n", what.c_str(), fix);
        std::fflush(stderr);
        std::abort();
    }
    // The texts seen, so that a misuse repeated every frame logs once.
    static std::set<std::string> reported;
    if (reported.insert(what).second) {
        Log::warn(what);
    }
}

} // namespace engine::misuse
