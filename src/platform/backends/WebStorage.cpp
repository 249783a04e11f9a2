#include "platform/backends/WebStorage.h"

#include <emscripten.h>

namespace engine {

namespace {

// clang-format off
EM_JS(void, mountStorage, (const char* folder), {
    var path = UTF8ToString(folder);
    Module.coopdash = Module.coopdash || {};
    var storage = Module.coopdash.storage =
        {loaded: false, failed: false, busy: true, again: false, saves: 0};
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) {
        storage.busy = false;
        storage.loaded = !error;
        storage.failed = !!error;
        if (error) {
            console.warn("coopdash: cannot read the saved files of " + path + ": " + error);
        }
    });
});

EM_JS(int, storageState, (), {
    var storage = Module.coopdash && Module.coopdash.storage;
    return !storage ? 2 : storage.failed ? 2 : storage.loaded ? 1 : 0;
});

EM_JS(void, persistStorage, (), {
    var storage = Module.coopdash && Module.coopdash.storage;
    if (!storage || !storage.loaded) {
        return;
    }
    if (storage.busy) {
        storage.again = true;
        return;
    }
    storage.busy = true;
    FS.syncfs(false, function copied(error) {
        if (error) {
            console.warn("coopdash: cannot save files to the browser's storage: " + error);
        } else {
            storage.saves++;
        }
        if (storage.again) {
            storage.again = false;
            FS.syncfs(false, copied);
        } else {
            storage.busy = false;
        }
    });
});
// clang-format on

} // namespace

void WebStorage::mount(const std::string& folder) {
    mountStorage(folder.c_str());
}

WebStorage::State WebStorage::state() {
    switch (storageState()) {
    case 0:
        return State::Loading;
    case 1:
        return State::Loaded;
    default:
        return State::Failed;
    }
}

void WebStorage::persist() {
    persistStorage();
}

} // namespace engine
