// Copying the game where every user can run it.

#include "soak/GameCopy.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Copies the game and its assets under the temporary folder and sets modes that let other users
// in. The first call of gameCopyForOthers builds the static Copy, whose constructor does all the
// work. A step that fails leaves executable empty and a sentence in why, and later calls return
// that same result without another try.
constexpr fs::perms kFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kFile =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

// The first folder from the root down to folder that others cannot enter; empty when none.
fs::path closedFolderOnTheWay(const fs::path& folder) {
    fs::path walked;
    for (const fs::path& part : fs::absolute(folder)) {
        walked /= part;
        struct stat info {};
        // A folder that stat cannot examine counts as closed too. Passing through needs only the
        // execute bit, so a folder others cannot list is still accepted.
        if (::stat(walked.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
            return walked;
        }
    }
    return {};
}

struct Copy {
    fs::path folder;
    std::string executable;
    std::string why;

    Copy() {
        std::error_code error;
        const fs::path temporary = fs::temp_directory_path(error);
        if (const fs::path closed = closedFolderOnTheWay(temporary); !closed.empty()) {
            why = "other users cannot enter " + closed.string() +
                  " on the way to the temporary folder " + temporary.string() +
                  "; set TMPDIR to a folder that every user can enter";
            return;
        }
        // The process id keeps test processes running side by side apart; a leftover folder of the
        // same name is cleared first.
        folder = temporary / ("coopdash-for-others-" + std::to_string(::getpid()));
        fs::remove_all(folder, error);
        const fs::path game = folder / fs::path(COOPDASH_BINARY).filename();
        fs::create_directories(folder, error);
        if (!error) {
            fs::copy(COOPDASH_SOURCE_ASSETS, folder / "assets", fs::copy_options::recursive, error);
        }
        if (!error) {
            fs::copy_file(COOPDASH_BINARY, game, error);
        }
        if (!error) {
            error = openToOthers();
        }
        if (error) {
            why = "cannot copy the game into " + folder.string() + ": " + error.message();
            return;
        }
        // Must follow openToOthers, which gives every file kFile and so takes the execute bit off
        // the game.
        fs::permissions(game, kFolder, error);
        executable = game.string();
    }
    ~Copy() {
        std::error_code ignored;
        // Still empty when the constructor stopped at a closed folder, before anything was made.
        if (!folder.empty()) {
            fs::remove_all(folder, ignored);
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // Copies keep their source's modes, which a umask of 077 leaves closed.
    std::error_code openToOthers() const {
        std::error_code error;
        // The iterator below visits only what is inside folder, so folder itself is opened here.
        fs::permissions(folder, kFolder, error);
        for (auto entry = fs::recursive_directory_iterator(folder, error);
             !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            fs::permissions(entry->path(), entry->is_directory() ? kFolder : kFile, error);
        }
        return error;
    }
};

} // namespace

std::string gameCopyForOthers(std::string& why) {
    static const Copy copy;
    why = copy.why;
    return copy.executable;
}
