#define SDL_MAIN_HANDLED
#include "app/CommandLine.h"
#include "app/GameApplication.h"
#include "driver/ScenarioDriver.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SanitizerDefaults.h"
#include "platform/SettingsStore.h"
#include "platform/backends/WindowBackend.h"

#include <SDL.h>
#include <filesystem>
#include <iostream>

namespace {

int playInWindow(const coopdash::CommandLine& options) {
    engine::Engine& engine = engine::Engine::instance();
    std::string path =
        options.settingsPath ? *options.settingsPath : engine::SettingsStore::defaultPath();
    engine.setSettings(engine::SettingsStore::openFile(path));
    engine::Log::info("settings file: " + path);

    engine::WindowBackend::Options window;
    window.scale = options.scale;
    window.fullscreen = options.fullscreen;
    window.icon = "icon/coopdash-256.png";
    std::string error;
    auto backend = engine::WindowBackend::open("Coopdash", window, error);
    if (backend == nullptr) {
        std::cerr << "coopdash: " << error << ".\n"
                  << "To run the game without a window, give it a scenario:\n"
                  << "  coopdash --headless --script FILE   (see docs/scenario-driver.md)\n";
        engine.reset();
        return 1;
    }
    coopdash::nativeStart(nullptr, nullptr);
    int status = backend->run(*engine::Application::shared());
    backend.reset();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string program =
        std::filesystem::path(argc > 0 ? argv[0] : "coopdash").filename().string();
    coopdash::CommandLine options;
    std::string error;
    if (!coopdash::CommandLine::parse(arguments, options, error)) {
        std::cerr << program << ": " << error << "\n\n" << coopdash::CommandLine::usage(program);
        return 2;
    }
    if (options.help) {
        std::cout << coopdash::CommandLine::usage(program);
        return 0;
    }
    if (options.version) {
        std::cout << "coopdash " << COOPDASH_VERSION << "\n";
        return 0;
    }
    engine::Log::setVerbose(options.verbose);
    std::string assets = options.assetsFolder ? *options.assetsFolder
                                              : engine::Assets::locate(argc > 0 ? argv[0] : "",
                                                                       COOPDASH_SOURCE_ASSETS);
    std::error_code missing;
    if (!std::filesystem::is_directory(std::filesystem::path(assets) / "image", missing)) {
        engine::Log::warn("the asset folder " + assets +
                          " holds no image/ folder; pictures and sounds will be missing");
    }
    engine::Assets::setRoot(assets);

    if (SDL_Init(0) != 0) {
        std::cerr << program << ": cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    int status = 0;
    if (options.headless) {
        coopdash::ScenarioDriver driver(std::cout, std::cerr, options.settingsPath);
        status = driver.runFile(options.script, std::cin);
    } else {
        status = playInWindow(options);
    }
    SDL_Quit();
    return status;
}
