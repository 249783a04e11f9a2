// Where the game's files live: asset names turned into file paths, and the asset folder found.

#pragma once

#include <string>
#include <vector>

namespace engine {

// Where the game's files live. The game names every file by its path under the asset folder
// ("image/bird.png"); this turns such a name into a file path.
class Assets {
public:
    static void setRoot(const std::string& folder);
    static const std::string& root();
    static std::string resolve(const std::string& name);
    // The first of the folders beside (relative to) the executable's folder that holds the
    // assets, else the fallback.
    static std::string locate(const std::string& executableFolder,
                              const std::vector<std::string>& besideExecutable,
                              const std::string& fallback);
    // The folder of the running executable, found from the system rather than from argv[0]
    // (which is a bare name when it ran from PATH); argv0's folder where the system cannot say.
    static std::string executableFolder(const std::string& argv0);
};

} // namespace engine
