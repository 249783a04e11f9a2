#pragma once

#include <string>

namespace engine {

// Lasting storage for one folder of a browser build's file system: the page's IndexedDB,
// copied into the folder once at start and back out after every change, so its files outlive
// a reload. The copies run in the background; the browser's JavaScript sees their progress in
// Module.coopdash.storage {loaded, failed, busy, saves}.
class WebStorage {
public:
    enum class State { Loading, Loaded, Failed };

    // Mounts folder (an absolute path) on IndexedDB and starts copying its files in. Once only.
    static void mount(const std::string& folder);
    // Failed: the copy-in did not finish; the folder starts empty and may not be kept.
    static State state();
    // Copies the folder out. A call while a copy runs is folded into one more copy after it.
    static void persist();
};

} // namespace engine
