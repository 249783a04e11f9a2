// The asset folder: its root, names resolved under it, and finding it beside the executable.

#include "platform/Assets.h"

#include <SDL.h>
#include <filesystem>

namespace engine {

namespace {
std::string& rootFolder() {
    static std::string folder = "assets";
    return folder;
}

bool looksLikeAssets(const std::filesystem::path& folder) {
    std::error_code error;
    // With an error code passed in, a missing or unreadable path answers false instead of
    // throwing.
    return std::filesystem::is_directory(folder / "image", error);
}
} // namespace

void Assets::setRoot(const std::string& folder) {
    rootFolder() = folder;
}
const std::string& Assets::root() {
    return rootFolder();
}

std::string Assets::resolve(const std::string& name) {
    // Joining with / lets an absolute name replace the root altogether.
    return (std::filesystem::path(rootFolder()) / name).string();
}

std::string Assets::locate(const std::string& executableFolder,
                           const std::vector<std::string>& besideExecutable,
                           const std::string& fallback) {
    std::error_code error;
    // Links are resolved first, so an executable started through a symbolic link is searched
    // beside its real file. A failure here skips the search and gives the fallback.
    std::filesystem::path folder = std::filesystem::weakly_canonical(executableFolder, error);
    if (!error) {
        for (const std::string& relative : besideExecutable) {
            // Normalising folds the dots away: /opt/game/bin with ../share gives /opt/game/share.
            std::filesystem::path candidate = (folder / relative).lexically_normal();
            if (looksLikeAssets(candidate)) {
                return candidate.string();
            }
        }
    }
    return fallback;
}

std::string Assets::executableFolder(const std::string& argv0) {
    if (char* base = SDL_GetBasePath()) {
        std::string folder = base;
        // SDL allocates this string for the caller, so it is copied and then freed.
        SDL_free(base);
        return folder;
    }
    std::filesystem::path parent = std::filesystem::path(argv0).parent_path();
    // A bare program name has an empty parent, which stands for the current folder.
    return parent.empty() ? std::string(".") : parent.string();
}

} // namespace engine
