#pragma once

// Defaults for the leak checker of the sanitizer build: system libraries that keep one-off
// allocations until the process ends are not our leaks. Include this in exactly one file of
// each executable (the leak checker looks the function up in the executable; other builds
// never call it).
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n";
}
