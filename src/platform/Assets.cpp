#include "platform/Assets.h"

#include <filesystem>

namespace engine {

namespace {
std::string& rootFolder() {
    static std::string folder = "assets";
    return folder;
}

bool looksLikeAssets(const std::filesystem::path& folder) {
    std::error_code error;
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
    return (std::filesystem::path(rootFolder()) / name).string();
}

std::string Assets::locate(const std::string& executablePath, const std::string& sourceFolder) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::weakly_canonical(executablePath, error);
    if (!error) {
        for (const auto& candidate : {exe.parent_path() / "assets",
                                      exe.parent_path() / ".." / "share" / "coopdash" / "assets"}) {
            if (looksLikeAssets(candidate)) {
                return candidate.string();
            }
        }
    }
    return sourceFolder;
}

} // namespace engine
