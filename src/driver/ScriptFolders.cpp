// Where a script's named files may live, and the checks on their names.

#include "driver/ScriptFolders.h"

#include "driver/ScriptWords.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace coopdash {

namespace fs = std::filesystem;

namespace {

// The part of path below folder (both absolute and without "." or ".."), or none when path
// does not lie in it; "." for the folder itself.
std::optional<fs::path> below(const fs::path& path, const fs::path& folder) {
    // Whole path components are compared, not characters, so /work/output does not count as lying
    // in /work/out. An empty last component, left by a trailing slash on the folder, ends the
    // comparison.
    auto inFolder = folder.begin();
    auto inPath = path.begin();
    for (; inFolder != folder.end() && !inFolder->empty(); ++inFolder, ++inPath) {
        if (inPath == path.end() || *inPath != *inFolder) {
            return std::nullopt;
        }
    }
    fs::path rest;
    // What remains is the relative part: /work/out/a/b.png below /work/out gives a/b.png.
    for (; inPath != path.end(); ++inPath) {
        rest /= *inPath;
    }
    return rest.empty() ? fs::path(".") : rest;
}

int openFolderAt(int folder, const char* name) {
    // The name is resolved from the open descriptor. O_NOFOLLOW makes the call fail on a link and
    // O_DIRECTORY on anything that is not a folder. The caller must close the result.
    return ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isLink(int folder, const char* name) {
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW examines the link itself, not its target. A name that does not exist
    // gives false.
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

ScriptFailure wrong(std::string reason) {
    return ScriptFailure{2, std::move(reason)};
}

} // namespace

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
    // Without this test, assigning an object to itself would close the descriptor and then keep
    // its number.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        // The source is left with -1, so only one object closes the descriptor.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool ScriptFolders::set(const std::optional<std::string>& scriptFolder,
                        const std::vector<std::string>& outputFolders, std::string& problem) {
    // Each call starts afresh. After a failure, allowed_ holds just the folders added before the
    // failing one.
    allowed_.clear();
    fromStandardInput_ = !scriptFolder;
    auto add = [&](const std::string& folder, const char* why) {
        const std::string named = folder.empty() ? "." : folder;
        std::error_code error;
        // Links in the folder's own name are resolved here, and the resolved path is what gets
        // opened.
        fs::path real = fs::canonical(named, error);
        int fd = error ? -1 : ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!error && fd < 0) {
            error = std::error_code(errno, std::generic_category());
        }
        if (error) {
            problem =
                "cannot use " + std::string(why) + " " + folder + " (" + error.message() + ")";
            return false;
        }
        // Both spellings are kept, so that find also accepts an absolute path written the way the
        // folder was given, for example through a link.
        allowed_.push_back(
            {OpenFolder(fd), real, fs::absolute(named, error).lexically_normal(), why});
        return true;
    };
    if (scriptFolder) {
        if (!add(*scriptFolder, "the script's folder")) {
            return false;
        }
        // The script's folder was added first, so front() is that folder.
        base_ = allowed_.front().real;
    } else {
        std::error_code error;
        // The current folder is only the start of relative paths here. It is not added to
        // allowed_, so a name must still end up inside an output folder.
        base_ = fs::canonical(fs::current_path(error), error);
    }
    for (const std::string& folder : outputFolders) {
        if (!add(folder, "the output folder")) {
            return false;
        }
    }
    return true;
}

std::string ScriptFolders::allowedList() const {
    std::string folders;
    for (const Allowed& allowed : allowed_) {
        folders += (folders.empty() ? "" : ", ") + allowed.real.string() + " (" + allowed.why + ")";
    }
    return folders;
}

ScriptOutcome ScriptFolders::find(std::string_view path, ScriptFileKind kind,
                                  const std::string& failing, ScriptFile& file) const {
    // The system calls below take C strings, which end at the first NUL, so they would use a
    // shorter name than the one checked.
    if (path.find('\0') != std::string_view::npos) {
        return wrong(quoted(path) + " holds a NUL byte, which no file name can");
    }
    const fs::path given(path);
    // Any ".." must be gone before below() compares: with base /work, "../x.png" becomes /x.png
    // and is not below /work.
    const fs::path full = (given.is_absolute() ? given : base_ / given).lexically_normal();
    const Allowed* inside = nullptr;
    std::optional<fs::path> rest;
    // The first folder that contains the path wins, so when folders nest the order in allowed_
    // decides.
    for (const Allowed& allowed : allowed_) {
        rest = below(full, allowed.real);
        if (!rest) {
            rest = below(full, allowed.given);
        }
        if (rest) {
            inside = &allowed;
            break;
        }
    }
    if (inside == nullptr) {
        if (allowed_.empty()) {
            return wrong(quoted(path) +
                         ": a script read from standard input may name files only inside the "
                         "folders given with --output, and none was given");
        }
        return wrong(quoted(path) +
                     " lies outside the folders a script may name files in: " + allowedList());
    }
    // An empty file name comes from a trailing slash, as in "shots/". Past this check rest has at
    // least one component, which the std::next in the walk below relies on.
    if (*rest == "." || rest->filename().empty()) {
        const fs::path folder = *rest == "." ? inside->real : inside->real / *rest;
        return wrong(quoted(path) + " names a folder (" + folder.string() + "), not a file");
    }
    for (const fs::path& part : *rest) {
        if (part.native().starts_with('.')) {
            return wrong(quoted(path) +
                         ": no part of a path a script names may start with a dot (" +
                         quoted(std::string_view(part.native())) + ")");
        }
    }
    const bool settings = kind == ScriptFileKind::Settings;
    // The comparison is case-sensitive, so NAME.PNG is refused.
    if (!rest->native().ends_with(settings ? ".json" : ".png")) {
        return wrong(quoted(path) + (settings ? " is not a settings file's name: a script's "
                                                "settings file is named NAME.json"
                                              : " is not a screenshot's name: a screenshot is "
                                                "named NAME.png"));
    }
    // One folder at a time from the allowed one, never through a link.
    int folder = ::fcntl(inside->folder.fd(), F_DUPFD_CLOEXEC, 0);
    fs::path walked;
    // The walk stops before the last component, the file name: for a/b/c.png it opens a, then b
    // inside it. The descriptor it starts from is a duplicate, so closing it leaves the allowed
    // folder open.
    for (auto part = rest->begin(); folder >= 0 && std::next(part) != rest->end(); ++part) {
        walked /= *part;
        int next = openFolderAt(folder, part->c_str());
        if (next < 0) {
            // errno is saved first because isLink and close may change it. The link test only
            // chooses the report: a link is a wrong line, while another failure, such as a missing
            // folder, has status 1.
            int error = errno;
            bool link = isLink(folder, part->c_str());
            ::close(folder);
            if (link) {
                return wrong(quoted(path) + " leads through the link " +
                             quoted(std::string_view(walked.native())) +
                             "; a script's files are not reached through links");
            }
            return ScriptFailure{1, failing + " " + std::string(path) + " (" +
                                        std::strerror(error) + ")"};
        }
        ::close(folder);
        folder = next;
    }
    // Only a failed duplication leads here, since a folder that fails to open returns from inside
    // the loop.
    if (folder < 0) {
        return ScriptFailure{1,
                             failing + " " + std::string(path) + " (" + std::strerror(errno) + ")"};
    }
    // file owns the descriptor from here on, so the return for a link below needs no close.
    file.folder = OpenFolder(folder);
    file.name = rest->filename().native();
    file.shown = std::string(path);
    // A file that does not exist yet is not a link and passes.
    if (isLink(folder, file.name.c_str())) {
        struct stat target {};
        // Flags of 0 follow the link, which tells a dangling one from one with a target. Both are
        // refused; only the message differs.
        bool leads = ::fstatat(folder, file.name.c_str(), &target, 0) == 0;
        return wrong(quoted(path) + (leads ? " is a link; a script's files are not reached "
                                             "through links"
                                           : " is a link that leads nowhere"));
    }
    return {};
}

} // namespace coopdash
