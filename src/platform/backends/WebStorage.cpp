// The lasting storage's calls into WebStorage.js.

#include "platform/backends/WebStorage.h"

// Implemented in JavaScript: WebStorage.js, linked with --js-library.
extern "C" {
void coopdash_storage_mount(const char* folder);
int coopdash_storage_state();
void coopdash_storage_persist();
void coopdash_storage_close();
}

namespace engine {

void WebStorage::mount(const std::string& folder) {
    coopdash_storage_mount(folder.c_str());
}

WebStorage::State WebStorage::state() {
    switch (coopdash_storage_state()) {
    case 0:
        return State::Loading;
    case 1:
        return State::Loaded;
    default:
        return State::Failed;
    }
}

void WebStorage::persist() {
    coopdash_storage_persist();
}

void WebStorage::close() {
    coopdash_storage_close();
}

} // namespace engine
