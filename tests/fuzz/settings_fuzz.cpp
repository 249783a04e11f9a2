// The settings loader on any file: a file it cannot use is set aside and the defaults are
// used; it must never crash, hang or overflow, and every getter must answer. The same file as a
// script's settings file is used only when it is of the game's shape.
#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    engine::Log::setSink([](engine::Log::Priority, const std::string&, const std::string&) {});
    static const fs::path folder =
        fs::temp_directory_path() / ("coopdash-settings-fuzz-" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    const fs::path path = folder / "settings.json";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto store = engine::SettingsStore::openFile(path.string());
    const nlohmann::json values = store->values();
    long sum = 0;
    for (const auto& [key, value] : values.items()) {
        sum += store->getInt(key, 1) + (store->getBool(key, false) ? 1 : 0);
        sum += static_cast<long>(store->getFloat(key, 0.5f) > 0 ? 1 : 0);
        sum += static_cast<long>(
            value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size());
    }
    // The same file as a script's: used only when it is of the game's shape.
    int open = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (open >= 0) {
        std::string why;
        bool game = engine::SettingsStore::isGameFile(open, "settings.json", why);
        auto script = engine::SettingsStore::openGameFile(open, "settings.json", path.string());
        sum += static_cast<long>(why.size()) + (game ? 1 : 0) +
               static_cast<long>(script->values().size());
        ::close(open);
    }
    fs::remove_all(folder, ignored);
    return sum == 42 ? 0 : 0;
}
