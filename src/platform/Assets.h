#pragma once

#include <string>

namespace engine {

// Where the game's files live. The game names every file by its path under the asset folder
// ("image/bird.png"); this turns such a name into a file path.
class Assets {
public:
    static void setRoot(const std::string& folder);
    static const std::string& root();
    static std::string resolve(const std::string& name);
    // The first folder that holds the assets: next to the executable, then the source tree's.
    static std::string locate(const std::string& executablePath, const std::string& sourceFolder);
};

} // namespace engine
