// Lasting storage for one folder of the browser build's files, kept in the page's IndexedDB.

#pragma once

#include <string>

namespace engine {

// Lasting storage for one folder of a browser build's file system: the page's IndexedDB,
// copied into the folder once at start and back out after every change, so its files outlive
// a reload. The copies run in the background (WebStorage.js); the page's JavaScript sees their
// progress in Module.coopdash.storage and hears Module.onStorageLost() / onStorageBack().
// No failure of the browser's storage stops the game: it plays on with what is in memory.
class WebStorage {
public:
    enum class State { Loading, Loaded, Failed };

    // Makes folder (an absolute path) and starts copying its stored files in. Once only.
    static void mount(const std::string& folder);
    // Failed: the copy-in failed or did not answer in time; the folder starts empty, and is
    // never copied out in this run (the storage may hold progress that this run never read).
    static State state();
    // Copies the folder out. A call while a copy runs is folded into one more copy after it. A
    // copy that fails is tried again a few seconds later until one succeeds.
    static void persist();
    // No copy out from now on: another page took over the game.
    static void close();
};

} // namespace engine
