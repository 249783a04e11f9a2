// Where a script's named files may live, and the checks on their names.

#include "driver/ScriptFolders.h"

#include "driver/ScriptWords.h"

#include <algorithm>
#include <sys/stat.h>

namespace coopdash {

namespace fs = std::filesystem;

namespace {

// True when path lies below folder; both are real paths.
bool isInside(const fs::path& path, const fs::path& folder) {
    // Paths are compared part by part, not as text, so "/a/bc" is not taken to lie in "/a/b": the
    // parts "b" and "bc" differ and the folder is left unfinished.
    auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    // A folder named with a trailing separator ends in an empty part.
    bool folderDone =
        inFolder == folder.end() || (std::next(inFolder) == folder.end() && inFolder->empty());
    // The path must have a part of its own left over, so the folder itself does not count as
    // inside itself.
    return folderDone && inPath != path.end() && !inPath->empty();
}

} // namespace

bool ScriptFolders::set(const std::string& scriptFolder,
                        const std::vector<std::string>& outputFolders, std::string& problem) {
    allowed_.clear();
    auto add = [&](const std::string& folder, const char* why) {
        std::error_code error;
        fs::path real = fs::canonical(folder.empty() ? "." : folder, error);
        // canonical fails for a missing path but accepts a plain file, hence this second check. An
        // empty folder name has already become ".", the current folder.
        if (!error && !fs::is_directory(real, error)) {
            error = std::make_error_code(std::errc::not_a_directory);
        }
        if (error) {
            problem =
                "cannot use " + std::string(why) + " " + folder + " (" + error.message() + ")";
            return false;
        }
        allowed_.push_back({real, why});
        return true;
    };
    if (!add(scriptFolder, "the script's folder")) {
        return false;
    }
    // The script's folder was added first, so front() is that folder with its links followed.
    base_ = allowed_.front().folder;
    for (const std::string& folder : outputFolders) {
        if (!add(folder, "the output folder")) {
            return false;
        }
    }
    return true;
}

ScriptOutcome ScriptFolders::resolve(std::string_view path, std::string& resolved) const {
    const fs::path given(path);
    const fs::path full = given.is_absolute() ? given : base_ / given;
    struct stat link {};
    struct stat target {};
    // lstat looks at the link itself and stat at its target. weakly_canonical would treat a
    // dangling link as a name that does not exist yet and keep it, so the link would seem to lie
    // inside while a write through it could create a file elsewhere.
    if (::lstat(full.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        ::stat(full.c_str(), &target) != 0) {
        return ScriptFailure{2, quoted(path) + " is a link that leads nowhere"};
    }
    std::error_code error;
    const fs::path real = fs::weakly_canonical(full, error);
    if (error) {
        return ScriptFailure{2, quoted(path) + " cannot be followed (" + error.message() + ")"};
    }
    for (const Allowed& allowed : allowed_) {
        // With the base "/s", "../x" has become "/x" by now and matches no folder. `resolved` is
        // set only on a match.
        if (isInside(real, allowed.folder)) {
            resolved = real.string();
            return {};
        }
    }
    std::string folders;
    for (const Allowed& allowed : allowed_) {
        folders +=
            (folders.empty() ? "" : ", ") + allowed.folder.string() + " (" + allowed.why + ")";
    }
    return ScriptFailure{2, quoted(path) +
                                " lies outside the folders a script may name files in: " + folders};
}

} // namespace coopdash
