#pragma once

// The folders a script may read and write files in, kept open, and the files it names in them.

#include "driver/ScriptArguments.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace coopdash {

// A folder held open by its descriptor, closed with it.
class OpenFolder {
public:
    OpenFolder() = default;
    explicit OpenFolder(int fd) : fd_(fd) {}
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// The kinds of file a script may create or change, each known by the ending of its name.
enum class ScriptFileKind {
    Settings,   // NAME.json
    Screenshot, // NAME.png
};

// A file a script named: the folder that holds it, opened through an allowed folder without
// following a link, and its name there.
struct ScriptFile {
    OpenFolder folder;
    std::string name;
    std::string shown; // the path as the script gave it, for messages
};

// The folders a script may name files in: the one that holds it and those given on the command
// line with --output; a script read from standard input has only the --output ones. A script may
// be someone else's: a path that leads out of them (by "..", as an absolute path or through a
// link), a part of a path that starts with a dot, or a name that is not of the kind's ending is
// a wrong line. Each folder is opened once, when set, and a file is reached from its folder's
// descriptor one folder at a time, never through a link: a folder or file swapped for a link
// after a check cannot lead a write elsewhere.
class ScriptFolders {
public:
    // scriptFolder: the script's folder, where its relative paths start; none for a script read
    // from standard input (its relative paths start from the current folder). Each folder must
    // exist; false with problem set otherwise.
    bool set(const std::optional<std::string>& scriptFolder,
             const std::vector<std::string>& outputFolders, std::string& problem);

    // The file `path` names, when it lies inside one of the folders, with every folder on the
    // way opened; a wrong line (status 2) saying which rule it breaks otherwise, or a failure
    // (status 1, "failing PATH (reason)") when a folder on the way cannot be opened. The file
    // itself is not opened; one that is there as a link is a wrong line.
    ScriptOutcome find(std::string_view path, ScriptFileKind kind, const std::string& failing,
                       ScriptFile& file) const;

private:
    struct Allowed {
        OpenFolder folder;
        std::filesystem::path real;  // links followed
        std::filesystem::path given; // as given, made absolute
        const char* why;             // "the script's folder", "the output folder"
    };
    std::string allowedList() const;

    std::filesystem::path base_; // where relative paths start, real
    bool fromStandardInput_ = false;
    std::vector<Allowed> allowed_;
};

} // namespace coopdash
