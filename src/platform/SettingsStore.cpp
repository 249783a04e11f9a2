#include "platform/SettingsStore.h"

#include "platform/Log.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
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

bool isValidUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// Why text is not JSON, in the parser's own words, found without throwing.
std::string parseError(const std::string& text) {
    struct ErrorOnly : nlohmann::json_sax<nlohmann::json> {
        std::string message = "unknown error";
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(std::size_t, const std::string&,
                         const nlohmann::json::exception& error) override {
            message = error.what();
            return false;
        }
    } handler;
    nlohmann::json::sax_parse(text, &handler);
    return handler.message;
}

// `path`.corrupt-YYYYMMDD-HHMMSS in local time, with -2, -3... if that is taken. Empty when
// no free name is found, with the reason in `why`.
std::string asideName(const std::string& path, std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "unknown-time";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    }
    const std::string base = path + ".corrupt-" + stamp;
    for (int suffix = 1; suffix < 1000; ++suffix) {
        std::string candidate = suffix == 1 ? base : base + "-" + std::to_string(suffix);
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) == 0) {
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

// Makes a finished rename survive a power cut. Best effort: some file systems cannot sync folders.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

SettingsStore::SettingsStore(std::string path, bool saves)
    : path_(std::move(path)), saves_(saves) {}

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
    try {
        store->load();
    } catch (const std::exception& error) {
        store->values_ = nlohmann::json::object();
        warn("cannot read " + path + " (" + error.what() + "); using defaults");
    }
    if (store->saves_) {
        store->removeStaleTemporaries();
    }
    return store;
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
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return; // nothing saved yet
        }
        moveAside("cannot be examined (" + osError(errno) + ")");
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        saves_ = false;
        warn(path_ + " is not a regular file; using defaults, and settings will not be saved");
        return;
    }
    if (info.st_size > kMaxFileBytes) {
        // Every set writes the whole file back: one this large would make each a long stall.
        moveAside("is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB");
        return;
    }

    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        moveAside("cannot be opened (" + osError(errno) + ")");
        return;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            int error = errno;
            ::close(fd);
            moveAside("cannot be read (" + osError(error) + ")");
            return;
        }
    }
    ::close(fd);

    nlohmann::json parsed;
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
    // Without exceptions: the browser build has no exception catching, so a throw would end it.
    parsed = nlohmann::json::parse(text, limitDepth, false);
    if (tooDeep) {
        moveAside("is nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return;
    }
    if (parsed.is_discarded()) {
        moveAside("is not valid JSON (" + parseError(text) + ")");
        return;
    }
    if (!parsed.is_object()) {
        moveAside(std::string("holds a JSON ") + parsed.type_name() + ", not an object");
        return;
    }
    values_ = std::move(parsed);
}

void SettingsStore::moveAside(const std::string& problem) {
    std::string why;
    const std::string aside = asideName(path_, why);
    if (!aside.empty() && std::rename(path_.c_str(), aside.c_str()) == 0) {
        warn(path_ + " " + problem + "; moved it to " + aside + " and using defaults");
        return;
    }
    if (!aside.empty()) {
        why = osError(errno);
    }
    warn(path_ + " " + problem + ", and it could not be moved aside (" + why +
         "); using defaults, and the first setting changed will replace the file");
}

void SettingsStore::removeStaleTemporaries() const {
    const fs::path file(path_);
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string name = file.filename().string();
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        pid_t writer = 0;
        const fs::path& found = entry->path();
        struct stat info {};
        if (isTemporaryOf(found.filename().string(), name, writer) && !isWriting(writer) &&
            ::lstat(found.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::unlink(found.c_str()) == 0) {
            Log::debug("settings", "removed " + found.string() + ", left by an interrupted save");
        }
    }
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
    if (!isValidUtf8(key)) {
        warn("not storing a key of " + std::to_string(key.size()) +
             " bytes that is not valid UTF-8");
        return;
    }
    try {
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
    if (writeFile(failure)) {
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

    const fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) {
            failure = "cannot create folder " + folder.string() + " (" + error.message() + ")";
            return false;
        }
    }

    // Unique per process and per write, so two stores or two processes never share one.
    static std::atomic<unsigned> writes{0};
    const std::string temporary =
        path_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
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
    if (step == nullptr && std::rename(temporary.c_str(), path_.c_str()) != 0) {
        step = "rename";
        error = errno;
    }
    if (step != nullptr) {
        ::unlink(temporary.c_str());
        failure = std::string("cannot ") + step + " " + temporary + " (" + osError(error) + ")";
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace engine
