// The settings file: reading, locked saves through a temporary file, and recovery from a
// broken one, on POSIX files (flock, rename).

#include "platform/SettingsStore.h"

#include "platform/Log.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {
namespace fs = std::filesystem;

// Doubles of this magnitude and up round to infinity as floats (FLT_MAX plus half its last place).
constexpr double floatOverflow = 0x1.ffffffp127;

// Containers within containers, the file's own object being the first. Settings are flat; a
// file nested deeper is no settings file, and printing it would recurse that deep.
constexpr int kMaxDepth = 64;
// The game's own file is a few hundred bytes; anything near this is not ours to keep using.
constexpr off_t kMaxFileBytes = 1024 * 1024;

std::string osError(int error) {
    return std::strerror(error);
}

void warn(const std::string& text) {
    Log::warn("settings: " + text);
}

// The double whose shortest decimal form is the float's, so 0.1f goes to disk as 0.1 rather than
// 0.10000000149011612 and still reads back as exactly 0.1f. Nine significant digits always
// bring a float back; the fewest that do are its shortest form. (Not std::to_chars: the
// browser build's C++ library has no floating-point version of it.)
double shortestDouble(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    char text[64];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        double result = std::strtod(text, nullptr);
        if (static_cast<float>(result) == value) {
            return result;
        }
    }
    return value;
}

// `name`.corrupt-YYYYMMDD-HHMMSS in local time, with -2, -3... if that is taken in folder.
// Empty when no free name is found, with the reason in `why`.
std::string asideName(int folder, const std::string& name, std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "unknown-time";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    }
    const std::string base = name + ".corrupt-" + stamp;
    for (int suffix = 1; suffix < 1000; ++suffix) {
        std::string candidate = suffix == 1 ? base : base + "-" + std::to_string(suffix);
        struct stat info {};
        if (::fstatat(folder, candidate.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            continue;
        }
        if (errno == ENOENT) {
            return candidate;
        }
        why = osError(errno);
        return {};
    }
    why = "no free name beside it";
    return {};
}

// A name the store's own writes give their temporary files: `file`.tmp-PID-N.
bool isTemporaryOf(const std::string& name, const std::string& file, pid_t& writer) {
    const std::string prefix = file + ".tmp-";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    long long pid = 0;
    unsigned long long count = 0;
    auto [dash, pidError] = std::from_chars(first, last, pid);
    if (pidError != std::errc() || dash == first || *first == '-' || dash == last || *dash != '-' ||
        pid <= 0 || pid > INT_MAX) {
        return false;
    }
    auto [end, countError] = std::from_chars(dash + 1, last, count);
    if (countError != std::errc() || end == dash + 1 || end != last) {
        return false;
    }
    writer = static_cast<pid_t>(pid);
    return true;
}

// True unless the process is known to be gone. A write finishes before its store returns, so
// a file of this process is left over from an earlier one that had the same id.
bool isWriting(pid_t writer) {
    if (writer == ::getpid()) {
        return false;
    }
    return ::kill(writer, 0) == 0 || errno != ESRCH;
}

bool writeAll(int fd, const std::string& text) {
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, next, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

enum class FileRead {
    Absent,   // nothing there yet
    Read,     // a settings file, now in values
    NotAFile, // a folder, a device...: never to be replaced
    Foreign,  // (game files only) a file the game does not write: problem says why
    Broken,   // cannot be read, or holds no settings: problem says why
};

// The first value of an object that the game never stores (a string, an array, an object,
// null), or end.
nlohmann::json::const_iterator firstForeignValue(const nlohmann::json& object) {
    for (auto value = object.begin(); value != object.end(); ++value) {
        if (!value->is_boolean() && !value->is_number()) {
            return value;
        }
    }
    return object.end();
}

// Reads the settings file `name` in `folder` as the store keeps it: a JSON object of at most
// kMaxFileBytes, nested at most kMaxDepth deep. With gameFilesOnly, the file is read only when it
// is one the game itself writes: no link, a regular file with one name, every value a boolean or
// a number (what a script may name, see SettingsStore::openGameFile). values is left alone unless
// the file is read. Throws nothing (the browser build has no exceptions).
FileRead readSettingsFile(int folder, const std::string& name, bool gameFilesOnly,
                          nlohmann::json& values, std::string& problem) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, gameFilesOnly ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return FileRead::Absent;
        }
        problem = "cannot be examined (" + osError(errno) + ")";
        return FileRead::Broken;
    }
    if (S_ISLNK(info.st_mode)) {
        problem = "is a link";
        return FileRead::Foreign;
    }
    if (!S_ISREG(info.st_mode)) {
        return FileRead::NotAFile;
    }
    // Opened without waiting (a FIFO swapped in since), and checked again as opened.
    int fd = ::openat(folder, name.c_str(),
                      O_RDONLY | O_NONBLOCK | O_CLOEXEC | (gameFilesOnly ? O_NOFOLLOW : 0));
    if (fd < 0) {
        if (gameFilesOnly && errno == ELOOP) {
            problem = "is a link";
            return FileRead::Foreign;
        }
        problem = "cannot be opened (" + osError(errno) + ")";
        return FileRead::Broken;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileRead::NotAFile;
    }
    if (gameFilesOnly && info.st_nlink != 1) {
        ::close(fd);
        problem = "has " + std::to_string(info.st_nlink) +
                  " names (a hard link shares it with a file elsewhere)";
        return FileRead::Foreign;
    }
    if (info.st_size > kMaxFileBytes) {
        // Every set writes the whole file back: one this large would make each a long stall.
        ::close(fd);
        problem = "is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
        return FileRead::Broken;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            if (static_cast<off_t>(text.size()) > kMaxFileBytes) {
                break; // grown since: read as the broken file it is now
            }
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            int error = errno;
            ::close(fd);
            problem = "cannot be read (" + osError(error) + ")";
            return FileRead::Broken;
        }
    }
    ::close(fd);
    if (static_cast<off_t>(text.size()) > kMaxFileBytes) {
        problem = "is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
        return FileRead::Broken;
    }

    bool tooDeep = false;
    // Containers past the limit are dropped as they start, so none is ever built.
    auto limitDepth = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        bool opens = event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    nlohmann::json parsed = nlohmann::json::parse(text, limitDepth, false);
    if (tooDeep) {
        problem = "is nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return FileRead::Broken;
    }
    if (parsed.is_discarded()) {
        problem = "is not valid JSON";
        return FileRead::Broken;
    }
    if (!parsed.is_object()) {
        problem = std::string("holds a JSON ") + parsed.type_name() + ", not an object";
        return FileRead::Broken;
    }
    if (auto foreign = firstForeignValue(parsed); gameFilesOnly && foreign != parsed.end()) {
        problem = "holds " + nlohmann::json(foreign.key()).dump() + ": a JSON " +
                  foreign->type_name() + ", which the game never stores";
        return FileRead::Foreign;
    }
    values = std::move(parsed);
    return FileRead::Read;
}

// Names tried for a save's temporary file before giving up, when others are taken.
constexpr int kTemporaryAttempts = 100;
// How long a save waits for another process's save to finish with the file, on the monotonic
// clock (a loaded machine makes each sleep longer, never the wait).
constexpr auto kLockWait = std::chrono::milliseconds(2000);

// An exclusive advisory lock (flock) on the lock file `name` in folder, held while it lives, so
// that the read, merge and rename of one save never interleave with another process's.
// When it cannot be had within kLockWait (at once, when wait is false), problem says why,
// stuck is set when another process holds it, and nothing is held.
class SaveLock {
public:
    SaveLock(int folder, const std::string& name, bool wait, std::string& problem, bool& stuck) {
        stuck = false;
        fd_ = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            problem = "cannot open " + name + ": " + osError(errno);
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                return;
            }
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            if ((errno != EWOULDBLOCK && errno != EINTR) || !wait || waited >= kLockWait) {
                stuck = errno == EWOULDBLOCK;
                problem = stuck ? "another process held " + name + " for " +
                                      std::to_string(waited.count()) + " ms"
                                : "cannot lock " + name + ": " + osError(errno);
                ::close(fd_);
                fd_ = -1;
                return;
            }
            const timespec millisecond{0, 1000000};
            ::nanosleep(&millisecond, nullptr);
        }
    }
    ~SaveLock() {
        if (fd_ >= 0) {
            ::close(fd_); // releases the lock
        }
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    int fd_ = -1;
};
} // namespace

SettingsStore::SettingsStore(std::string path, bool saves) : path_(std::move(path)), saves_(saves) {
    const fs::path file(path_);
    name_ = file.filename().string();
    folderPath_ = file.parent_path().empty() ? "." : file.parent_path().string();
}

SettingsStore::~SettingsStore() {
    if (folder_ >= 0) {
        ::close(folder_);
    }
}

std::unique_ptr<SettingsStore> SettingsStore::openFile(const std::string& path) {
    if (path.empty()) {
        warn("no settings file named; settings are kept in memory only");
        return inMemory();
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(path, true));
    if (fs::path(path).filename().empty()) {
        store->saves_ = false;
        warn(path + " names a folder, not a file; settings are kept in memory only");
        return store;
    }
    // The folder is opened once, here or at the first save that makes it.
    std::string ignored;
    store->openFolder(ignored);
    store->start();
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::openGameFile(int folder, const std::string& name,
                                                           const std::string& shownPath) {
    std::unique_ptr<SettingsStore> store(new SettingsStore(shownPath, true));
    store->name_ = name;
    store->gameFilesOnly_ = true;
    store->folder_ = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (store->folder_ < 0) {
        store->saves_ = false;
        warn("cannot keep the folder of " + shownPath + " open (" + osError(errno) +
             "); settings are kept in memory only");
        return store;
    }
    store->start();
    return store;
}

void SettingsStore::start() {
    try {
        load();
    } catch (const std::exception& error) {
        values_ = nlohmann::json::object();
        warn("cannot read " + path_ + " (" + error.what() + "); using defaults");
    }
    if (saves_ && folder_ >= 0) {
        removeStaleTemporaries();
    }
}

bool SettingsStore::openFolder(std::string& failure) {
    if (folder_ >= 0) {
        return true;
    }
    folder_ = ::open(folderPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        failure = "cannot open folder " + folderPath_ + " (" + osError(errno) + ")";
        return false;
    }
    return true;
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::string(), false));
}

std::string SettingsStore::defaultPath() {
    // Relative XDG_DATA_HOME values are invalid and ignored, as the XDG base directory rules say.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return (fs::path(data) / "coopdash" / "settings.json").string();
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return (fs::path(home) / ".local" / "share" / "coopdash" / "settings.json").string();
    }
    const std::string fallback = "./coopdash-settings.json";
    warn("neither XDG_DATA_HOME nor HOME is set; settings go to " + fallback +
         " in the current folder");
    return fallback;
}

void SettingsStore::load() {
    if (folder_ < 0) {
        return; // no folder yet: nothing stored
    }
    std::string problem;
    switch (readSettingsFile(folder_, name_, gameFilesOnly_, values_, problem)) {
    case FileRead::Absent:
    case FileRead::Read:
        return;
    case FileRead::NotAFile:
        saves_ = false;
        warn(path_ + " is not a regular file; using defaults, and settings will not be saved");
        return;
    case FileRead::Foreign:
        saves_ = false;
        warn(path_ + " " + problem + "; using defaults, and settings will not be saved");
        return;
    case FileRead::Broken:
        moveAside(problem, true);
        return;
    }
}

bool SettingsStore::isStorableKey(const std::string& key) {
    // Bytes that are not UTF-8 come out as U+FFFD when replaced and not at all when ignored.
    const nlohmann::json text(key);
    return text.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) ==
           text.dump(-1, ' ', false, nlohmann::json::error_handler_t::ignore);
}

bool SettingsStore::isGameFile(int folder, const std::string& name, std::string& why) {
    nlohmann::json values;
    switch (readSettingsFile(folder, name, true, values, why)) {
    case FileRead::Absent:
    case FileRead::Read:
        return true;
    case FileRead::NotAFile:
        why = "it is not a regular file";
        return false;
    case FileRead::Foreign:
    case FileRead::Broken:
        why = "it " + why;
        return false;
    }
    return false;
}

void SettingsStore::moveAside(const std::string& problem, bool loading) {
    const std::string then = loading ? "using defaults" : "saving the values this game holds";
    std::string why;
    const std::string aside = asideName(folder_, name_, why);
    if (!aside.empty() && ::renameat(folder_, name_.c_str(), folder_, aside.c_str()) == 0) {
        const fs::path shown = fs::path(path_).parent_path() / aside;
        warn(path_ + " " + problem + "; moved it to " + shown.string() + " and " + then);
        return;
    }
    if (!aside.empty()) {
        why = osError(errno);
    }
    warn(path_ + " " + problem + ", and it could not be moved aside (" + why + "); " + then +
         (loading ? ", and the first setting changed will replace the file" : " in its place"));
}

void SettingsStore::removeStaleTemporaries() const {
    int listed = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        pid_t writer = 0;
        const std::string found = entry->d_name;
        struct stat info {};
        if (isTemporaryOf(found, name_, writer) && !isWriting(writer) &&
            ::fstatat(folder_, found.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && ::unlinkat(folder_, found.c_str(), 0) == 0) {
            Log::debug("settings",
                       "removed " + found + " beside " + path_ + ", left by an interrupted save");
        }
    }
    ::closedir(entries);
}
int SettingsStore::getInt(const std::string& key, int defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    if (found->is_number_unsigned()) {
        auto value = found->get<std::uint64_t>();
        return value <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(value)
                                                            : defaultValue;
    }
    if (found->is_number_integer()) {
        auto value = found->get<std::int64_t>();
        return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : defaultValue;
    }
    return defaultValue;
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
    auto found = values_.find(key);
    return found != values_.end() && found->is_boolean() ? found->get<bool>() : defaultValue;
}

float SettingsStore::getFloat(const std::string& key, float defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    if (found->is_number_float()) {
        auto value = found->get<double>();
        return std::fabs(value) < floatOverflow ? static_cast<float>(value) : defaultValue;
    }
    if (found->is_number_unsigned()) {
        return static_cast<float>(found->get<std::uint64_t>());
    }
    if (found->is_number_integer()) {
        return static_cast<float>(found->get<std::int64_t>());
    }
    return defaultValue;
}

void SettingsStore::setInt(const std::string& key, int value) {
    store(key, value);
}

void SettingsStore::setBool(const std::string& key, bool value) {
    store(key, value);
}

void SettingsStore::setFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        warn("not storing \"" + key + "\": " + std::to_string(value) +
             " cannot be written as JSON");
        return;
    }
    store(key, shortestDouble(value));
}

bool SettingsStore::has(const std::string& key) const {
    return values_.contains(key);
}

nlohmann::json SettingsStore::values() const {
    return values_;
}

void SettingsStore::store(const std::string& key, nlohmann::json value) {
    if (!isStorableKey(key)) {
        warn("not storing a key of " + std::to_string(key.size()) +
             " bytes that is not valid UTF-8");
        return;
    }
    try {
        pending_[key] = value;
        values_[key] = std::move(value);
        save();
    } catch (const std::exception& error) {
        warn("cannot store \"" + key + "\" (" + error.what() + ")");
    }
}

void SettingsStore::save() {
    if (!saves_) {
        return;
    }
    std::string failure;
    std::string lockProblem;
    bool written = false;
    if (makeFolder(failure)) {
        // After a wait that timed out, the holder is taken for stuck: later saves try the lock
        // once, without waiting, until it is free again.
        bool stuck = false;
        SaveLock lock(folder_, name_ + ".lock", !lockStuck_, lockProblem, stuck);
        lockStuck_ = stuck;
        written = mergeWithFile(failure) && writeFile(failure);
    }
    if (written) {
        // Makes the rename survive a power cut, once the lock is free for the next save. Best
        // effort: some file systems cannot sync folders.
        ::fsync(folder_);
        pending_ = nlohmann::json::object();
        if (!lockProblem.empty() && !lockFailureReported_) {
            lockFailureReported_ = true;
            warn("saved " + path_ + " without its lock (" + lockProblem +
                 "): a change another game made at the same moment may be lost");
        }
        if (savedHandler_) {
            savedHandler_();
        }
        return;
    }
    if (saveFailureReported_) {
        return;
    }
    saveFailureReported_ = true;
    warn("cannot save to " + path_ + ": " + failure +
         "; changes are kept only until the game exits");
}

bool SettingsStore::mergeWithFile(std::string& failure) {
    nlohmann::json now;
    std::string problem;
    switch (readSettingsFile(folder_, name_, gameFilesOnly_, now, problem)) {
    case FileRead::Read:
        break;
    case FileRead::Absent:
        now = nlohmann::json::object(); // removed since: only this game's changes are left
        break;
    case FileRead::NotAFile:
        return true; // the rename fails and says so: a folder or device is never replaced
    case FileRead::Foreign:
        // Swapped for something the game does not write: it is not the game's to replace.
        failure = "it " + problem + " now, and the game does not replace it";
        return false;
    case FileRead::Broken:
        // Written badly by another program since it was read: the user's keys are kept
        // beside it, and this game's values replace it.
        moveAside(problem + " now", false);
        return true;
    }
    for (const auto& [key, value] : pending_.items()) {
        now[key] = value;
    }
    values_ = std::move(now);
    return true;
}

bool SettingsStore::makeFolder(std::string& failure) {
    if (folder_ >= 0) {
        return true;
    }
    std::error_code error;
    fs::create_directories(folderPath_, error);
    if (error) {
        failure = "cannot create folder " + folderPath_ + " (" + error.message() + ")";
        return false;
    }
    return openFolder(failure);
}

// One key a line, each value compact: as readable as an indented dump for flat settings, and
// never more than a few bytes a key beyond the values themselves, however they nest.
std::string SettingsStore::fileText() const {
    std::string text = "{";
    const char* separator = "\n    ";
    for (const auto& [key, value] : values_.items()) {
        text += separator;
        text += nlohmann::json(key).dump();
        text += ": ";
        text += value.dump();
        separator = ",\n    ";
    }
    text += values_.empty() ? "}\n" : "\n}\n";
    return text;
}

bool SettingsStore::writeFile(std::string& failure) const {
    const std::string text = fileText();

    // Unique per process and per write, so two stores or two processes never share one.
    // Made new (O_EXCL): a file or link planted under the name is never written through.
    static std::atomic<unsigned> writes{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kTemporaryAttempts; ++attempt) {
        temporary = name_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
        fd = ::openat(folder_, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        failure = "cannot create " + temporary + " (" + osError(errno) + ")";
        return false;
    }
    const char* step = nullptr;
    if (!writeAll(fd, text)) {
        step = "write";
    } else if (::fsync(fd) != 0 && errno != EINVAL) {
        step = "flush";
    }
    int error = errno;
    if (::close(fd) != 0 && step == nullptr) {
        step = "close";
        error = errno;
    }
    if (step == nullptr && ::renameat(folder_, temporary.c_str(), folder_, name_.c_str()) != 0) {
        step = "rename";
        error = errno;
    }
    if (step != nullptr) {
        ::unlinkat(folder_, temporary.c_str(), 0);
        failure = std::string("cannot ") + step + " " + temporary + " (" + osError(error) + ")";
        return false;
    }
    return true;
}

} // namespace engine
