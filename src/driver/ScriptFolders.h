#pragma once

// The folders a script may read and write files in.

#include "driver/ScriptArguments.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace coopdash {

// The folders a script may name files in: the one that holds it (or the current folder, for a
// script read from standard input) and those given on the command line with --output. A script
// may be someone else's: a path that leads out of them, by "..", as an absolute path or through
// a link, is a wrong line.
class ScriptFolders {
public:
    // scriptFolder: where the script's relative paths start. Each folder must exist; false with
    // problem set otherwise.
    bool set(const std::string& scriptFolder, const std::vector<std::string>& outputFolders,
             std::string& problem);

    // The real path (links followed, "." and ".." gone) that `path` names, when it lies inside
    // one of the folders; else a wrong line naming them. A name that does not exist yet is fine
    // when the folder that would hold it resolves inside; a link that leads nowhere is not.
    ScriptOutcome resolve(std::string_view path, std::string& resolved) const;

private:
    struct Allowed {
        std::filesystem::path folder; // real path
        const char* why;              // "the script's folder", "--output"
    };
    std::filesystem::path base_;
    std::vector<Allowed> allowed_;
};

} // namespace coopdash
