// The desktop entry point: the window, or a script on the headless backend.

#define SDL_MAIN_HANDLED
#include "app/CommandLine.h"
#include "app/GameApplication.h"
#include "app/WindowMemory.h"
#include "driver/ScenarioDriver.h"
#include "driver/SessionRecorder.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SanitizerDefaults.h"
#include "platform/SettingsStore.h"
#include "platform/View.h"
#include "platform/backends/WindowBackend.h"

#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace {

// Ends a recording; false, having said why, when the file is not whole.
bool finishRecording(coopdash::SessionRecorder& recorder) {
    std::string error;
    if (!recorder.finish(error)) {
        std::cerr << "coopdash: " << error << "\n";
        return false;
    }
    if (recorder.notes() > 0) {
        engine::Log::warn("the recording " + recorder.path() + " has " +
                          std::to_string(recorder.notes()) +
                          " places where its replay may part from the game played (marked "
                          "'# not exact')");
    }
    return true;
}

// Writes text to standard output; false, having said why, when it does not all get there (a
// full disk, a closed pipe), so that the caller does not report success.
bool printed(const std::string& text, const std::string& what) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) {
        return true;
    }
    std::cerr << "coopdash: cannot write " << what << " to standard output"
              << (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()) << "\n";
    return false;
}

int playInWindow(const coopdash::CommandLine& options) {
    engine::Engine& engine = engine::Engine::instance();
    engine::WindowBackend::Options window;
    window.scale = options.scale;
    window.fullscreen = options.fullscreen;
    window.icon = "icon/coopdash-256.png";
    std::string error;
    auto backend = engine::WindowBackend::open("Coopdash", window, error);
    if (backend == nullptr) {
        std::cerr << "coopdash: " << error << ".\n"
                  << "To run the game without a window, give it a scenario script:\n"
                  << "  coopdash --headless --script FILE\n"
                  << "'coopdash --help' describes the headless mode and its scripts.\n";
        engine.reset();
        return 1;
    }
    // Opened once there is a window to play in: a run that cannot play leaves the file alone.
    std::string path =
        options.settingsPath ? *options.settingsPath : engine::SettingsStore::defaultPath();
    engine.setSettings(engine::SettingsStore::openFile(path));
    engine::Log::info("settings file: " + path);
    coopdash::WindowMemory::restore(options.scale > 0 || options.fullscreen);
    // Opened once there is a window to play in, so that a run that cannot play leaves an
    // earlier recording of the same name alone.
    std::unique_ptr<coopdash::SessionRecorder> recorder;
    if (options.recordPath) {
        recorder = coopdash::SessionRecorder::create(*options.recordPath, path, error);
        if (recorder == nullptr) {
            std::cerr << "coopdash: " << error << "\n";
            return 1;
        }
    }
    coopdash::nativeStart(nullptr, nullptr);
    if (recorder != nullptr) {
        recorder->begin(engine.getView()->frameSize(), std::time(nullptr), engine.settings());
    }
    int status = backend->run(*engine::Application::shared());
    if (recorder != nullptr && !finishRecording(*recorder)) {
        status = 1;
    }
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
        return printed(coopdash::CommandLine::usage(program), "the help") ? 0 : 1;
    }
    if (options.version) {
        return printed(std::string("coopdash ") + COOPDASH_VERSION + "\n", "the version") ? 0 : 1;
    }
    engine::Log::setVerbose(options.verbose);
    // A build folder holds assets/ beside the executable (a link to the source tree's); an
    // installed game has them under its prefix. The executable names no folder of the machine
    // it was built on.
    std::string assets =
        options.assetsFolder
            ? *options.assetsFolder
            : engine::Assets::locate(engine::Assets::executableFolder(argc > 0 ? argv[0] : ""),
                                     {"assets", COOPDASH_INSTALLED_ASSETS}, "");
    std::error_code missing;
    if (assets.empty()) {
        std::cerr << program << ": no asset folder beside the executable (assets/, or "
                  << COOPDASH_INSTALLED_ASSETS << " from its folder); give it with --assets DIR\n";
        return 1;
    }
    if (!std::filesystem::is_directory(std::filesystem::path(assets) / "image", missing)) {
        std::cerr << program << ": the asset folder " << assets
                  << " does not exist or holds no image/ folder; give it with --assets DIR\n";
        return 1;
    }
    engine::Assets::setRoot(assets);
    engine::Log::debug("assets", assets);

    if (SDL_Init(0) != 0) {
        std::cerr << program << ": cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    int status = 0;
    if (options.headless) {
        // A closed pipe on standard output is a failed write, reported as such (exit 1),
        // not a death by signal.
        std::signal(SIGPIPE, SIG_IGN);
        coopdash::ScenarioDriver driver(std::cout, std::cerr, options.settingsPath,
                                        options.outputFolders);
        status = driver.runFile(options.script, std::cin);
    } else {
        status = playInWindow(options);
    }
    SDL_Quit();
    return status;
}
