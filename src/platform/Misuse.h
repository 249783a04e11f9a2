#pragma once

// Misuse of the engine by the code above it: a call the engine cannot carry out as asked (a
// node added that already has a parent, a bad value handed to the physics service).

#include <string>

namespace engine::misuse {

// Strict (the test and sanitizer builds, compiled with COOPDASH_STRICT=1): prints
// "engine misuse: <what>. <fix>" to standard error and aborts, so the faulty call is found at
// once. Otherwise: logs "<what>" as a warning the first time this text is reported, and the
// caller goes on as documented (the call is ignored or the value replaced).
void report(const std::string& what, const char* fix);

// Whether report aborts; the build's default until set. Tests of what a user build does turn
// it off for their scope.
bool isStrict();
void setStrict(bool strict);

} // namespace engine::misuse
