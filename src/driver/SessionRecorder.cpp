// Recording a window session as a scenario script.

#include "driver/SessionRecorder.h"

#include "driver/DecimalChars.h"
#include "driver/RecordingFormat.h"
#include "driver/ScriptArguments.h"
#include "driver/ScriptWords.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/StateReport.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace coopdash {

using engine::Engine;

namespace {

// A second of play: at most this much of a session is lost when the game is killed.
constexpr long kFramesBetweenWrites = 60;

// Whether path is the settings file at settingsPath, or one of the files the store keeps beside
// it (its lock, its temporaries, the copies of a broken file it set aside): by name, and with
// byInode by the device and inode of `opened` (the file open at path), which a hard link of one
// of them shares.
bool isSettingsStoreFile(const struct stat& opened, const std::string& path,
                         const std::string& settingsPath, bool byInode) {
    namespace fs = std::filesystem;
    if (settingsPath.empty()) {
        return false;
    }
    std::error_code error;
    const fs::path record = fs::weakly_canonical(path, error);
    const fs::path settings = fs::weakly_canonical(settingsPath, error);
    const std::string store = settings.filename().string() + ".";
    if (record == settings || (record.parent_path() == settings.parent_path() &&
                               record.filename().string().starts_with(store))) {
        return true;
    }
    if (!byInode) {
        return false;
    }
    auto same = [&](const fs::path& file) {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 && info.st_dev == opened.st_dev &&
               info.st_ino == opened.st_ino;
    };
    if (same(settings)) {
        return true;
    }
    const fs::path folder = settings.parent_path().empty() ? "." : settings.parent_path();
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(store) && same(entry->path())) {
            return true;
        }
    }
    return false;
}

// Whether the file open as fd is one a recording may replace: not a regular file (a device),
// empty, or a recording, which begins with the recording header.
bool mayReplace(int fd, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_size == 0) {
        return true;
    }
    char start[kRecordingHeader.size()] = {};
    return ::pread(fd, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start) &&
           std::string_view(start, sizeof start) == kRecordingHeader;
}

// One line of a script, built in place.
class ScriptLine {
public:
    explicit ScriptLine(std::string_view text) { add(text); }

    ScriptLine& add(std::string_view text) {
        std::size_t n = std::min(text.size(), sizeof text_ - size_);
        std::memcpy(text_ + size_, text.data(), n);
        size_ += n;
        return *this;
    }
    ScriptLine& whole(long long value) {
        auto [end, problem] = std::to_chars(text_ + size_, std::end(text_), value);
        if (problem == std::errc()) {
            size_ = static_cast<std::size_t>(end - text_);
        }
        return *this;
    }
    // In the script's decimal form (no exponent), with the fewest digits that read back to
    // exactly this value. False, writing nothing, when a script cannot hold it: not finite, or
    // beyond a float.
    bool decimal(double value) {
        if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
            return false;
        }
        return fixed(value);
    }
    // A float in its own shortest form when a script reads that back (through a double) to the
    // same float, else in the double's, which always does.
    bool decimal(float value) {
        std::size_t start = size_;
        if (std::isfinite(value) && fixed(value)) {
            double back = 0;
            auto [end, problem] = fromDecimalChars(text_ + start, text_ + size_, back);
            if (problem == std::errc() && static_cast<float>(back) == value) {
                return true;
            }
        }
        size_ = start;
        return decimal(static_cast<double>(value));
    }

    std::string_view text() const { return {text_, size_}; }

private:
    template <class T> bool fixed(T value) {
        auto [end, problem] = toFixedChars(text_ + size_, std::end(text_), value);
        if (problem != std::errc()) {
            return false;
        }
        size_ = static_cast<std::size_t>(end - text_);
        return true;
    }

    // Three doubles in fixed form, the most a line holds (a tilt), take at most about 1000.
    char text_[2048];
    std::size_t size_ = 0;
};

// On one line, whatever it holds (a key may hold a line end).
std::string asJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whether a script can name the key: one word, as the driver splits a line.
bool isOneWord(const std::string& key) {
    std::vector<std::string_view> words;
    splitWords(key, words);
    return words.size() == 1 && words[0].size() == key.size();
}

// The `store` line that gives the game what it reads under key now, or empty when a script
// cannot say it. The store's own getters decide what a value reads as.
std::string storeLine(const engine::SettingsStore& settings, const std::string& key,
                      const nlohmann::json& value) {
    if (!isOneWord(key)) {
        return "";
    }
    if (value.is_boolean()) {
        return "store bool " + key + (value.get<bool>() ? " true" : " false");
    }
    if (value.is_number_integer() && settings.getInt(key, 0) == settings.getInt(key, 1)) {
        return "store int " + key + " " + std::to_string(settings.getInt(key, 0));
    }
    // Any other number the game reads as a float alone (an integer beyond an int too).
    float number = settings.getFloat(key, std::numeric_limits<float>::quiet_NaN());
    ScriptLine line("store float ");
    if (value.is_number() && !std::isnan(number) && line.add(key).add(" ").decimal(number)) {
        return std::string(line.text());
    }
    return "";
}

} // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::string& path,
                                                         const std::string& settingsPath,
                                                         std::string& error) {
    struct stat named {};
    if (isSettingsStoreFile(named, path, settingsPath, false)) {
        error = "cannot record to " + path + ": the game keeps its settings there (" +
                settingsPath + ")";
        return nullptr;
    }
    // A new file is the recorder's own; one that is there already is opened, checked as
    // opened, and emptied only once it passes.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool made = fd >= 0;
    if (!made && errno == EEXIST) {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::string problem;
    struct stat info {};
    int reading = made ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (made) {
        // nothing to check
    } else if (::fstat(fd, &info) != 0) {
        problem = "cannot write the recording " + path + ": " + std::strerror(errno);
    } else if (isSettingsStoreFile(info, path, settingsPath, true)) {
        problem = "cannot record to " + path + ": the game keeps its settings there (" +
                  settingsPath + "), and this is another name of that file";
    } else if (reading < 0 || !mayReplace(reading, info)) {
        problem = "cannot record to " + path +
                  ": it holds something other than a recording, which the game does not replace";
    } else if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        problem = "cannot write the recording " + path + ": " + std::strerror(errno);
    }
    if (reading >= 0) {
        ::close(reading);
    }
    if (!problem.empty()) {
        ::close(fd);
        error = problem;
        return nullptr;
    }
    return std::unique_ptr<SessionRecorder>(new SessionRecorder(path, fd));
}

SessionRecorder::SessionRecorder(std::string path, int fd)
    : path_(std::move(path)), fd_(fd), buffer_(std::make_unique<std::array<char, 1 << 16>>()) {}

SessionRecorder::~SessionRecorder() {
    detach();
    if (fd_ >= 0) {
        flush();
        ::close(fd_);
    }
}

void SessionRecorder::detach() {
    if (!attached_) {
        return;
    }
    engine::InputDispatcher& input = Engine::instance().input();
    if (input.observer() == this) {
        input.setObserver(nullptr);
    }
    Engine::instance().setFrameEndHandler(nullptr);
    engine::Clock::setFixed(std::nullopt);
    attached_ = false;
}

void SessionRecorder::begin(engine::Size screen, std::time_t clock,
                            const engine::SettingsStore& settings, std::string_view place) {
    write(ScriptLine(kRecordingHeader)
              .add("Coopdash " COOPDASH_VERSION " played ")
              .add(place)
              .add("; replay it with coopdash --headless --script FILE")
              .text());
    write(ScriptLine("screen ")
              .whole(std::lround(screen.width))
              .add(" ")
              .whole(std::lround(screen.height))
              .text());
    write(ScriptLine("clock ").whole(static_cast<long long>(clock)).text());
    const nlohmann::json values = settings.values();
    for (const auto& [key, value] : values.items()) {
        std::string line = storeLine(settings, key, value);
        if (line.empty()) {
            note("the stored " + asJson(key) + " (" + asJson(value) +
                 ") cannot be put in a script");
        } else {
            write(line);
        }
    }
    // A browser session whose late files are still coming waits for them where the page did.
    engine::FileArrival& arrival = Engine::instance().fileArrival();
    lateParts_ = arrival.partCount();
    if (lateParts_ > 0) {
        write(ScriptLine("late ").whole(lateParts_).text());
    }
    write("launch");
    // Levels seed the generator from the clock as they start; the seed covers any draw before.
    // The window seeds before its launch, the script just after: the launch draws nothing.
    write(ScriptLine("seed ").whole(static_cast<long long>(clock)).text());
    engine::Clock::setFixed(clock);
    srand48(static_cast<long>(clock));
    framesWritten_ = Engine::instance().frameCount();
    framesFlushed_ = framesWritten_;
    partsWritten_ = 0;
    stampArrivals();
    Engine::instance().input().setObserver(this);
    Engine::instance().setFrameEndHandler([this] { frameEnded(); });
    attached_ = true;
    flush(); // a session cut short at once still says what it was
}

bool SessionRecorder::finish(std::string& error) {
    stampFrames();
    write("dump");
    std::string state = std::string(kRecordedState) + engine::StateReport::takeLine();
    write(state.size() <= kMaxScriptLine ? std::string_view(state)
                                         : "# the recorded state is longer than a script line");
    detach();
    flush();
    if (::close(fd_) != 0 && writeError_ == 0) {
        writeError_ = errno;
    }
    fd_ = -1;
    if (writeError_ != 0) {
        error = "the recording " + path_ + " is incomplete: " + std::strerror(writeError_);
    }
    return writeError_ == 0;
}

void SessionRecorder::stampFrames() {
    long now = Engine::instance().frameCount();
    while (now > framesWritten_) {
        long step = std::min<long>(now - framesWritten_, kMaxFrames);
        write(ScriptLine("frames ").whole(step).text());
        framesWritten_ += step;
    }
}

void SessionRecorder::write(std::string_view line) {
    std::array<char, 1 << 16>& buffer = *buffer_;
    if (buffered_ + line.size() + 1 > buffer.size()) {
        flush();
    }
    if (line.size() + 1 > buffer.size()) {
        // Longer than the buffer (a long recorded state): straight to the file, whole.
        writeOut(line.data(), line.size());
        writeOut("\n", 1);
        return;
    }
    std::memcpy(buffer.data() + buffered_, line.data(), line.size());
    buffered_ += line.size();
    buffer[buffered_++] = '\n';
}

void SessionRecorder::flush() {
    if (buffered_ > 0) {
        writeOut(buffer_->data(), buffered_);
        buffered_ = 0;
    }
}

void SessionRecorder::writeOut(const char* bytes, std::size_t size) {
    ++writes_;
    while (size > 0 && writeError_ == 0) {
        ssize_t written = ::write(fd_, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
        } else if (written == 0 || errno != EINTR) {
            writeError_ = written == 0 ? EIO : errno;
        }
    }
}

void SessionRecorder::stampArrivals() {
    const int in = Engine::instance().fileArrival().partsIn();
    if (lateParts_ > 0 && in != partsWritten_) {
        stampFrames();
        write(ScriptLine("arrived ").whole(in).text());
        partsWritten_ = in;
    }
}

void SessionRecorder::frameEnded() {
    stampArrivals();
    long now = Engine::instance().frameCount();
    if (now - framesFlushed_ >= kFramesBetweenWrites) {
        stampFrames();
        flush();
        framesFlushed_ = now;
    }
}

void SessionRecorder::note(std::string_view why) {
    ++notes_;
    write(ScriptLine("# not exact: ").add(why).text());
}

void SessionRecorder::touchLine(const char* command, engine::Vec2 location) {
    ScriptLine line(command);
    bool exact = line.add(" ").decimal(location.x) && line.add(" ").decimal(location.y);
    if (exact) {
        write(line.text());
    } else {
        note("a touch off every number a script can hold");
    }
}

void SessionRecorder::touchBegan(int id, engine::Vec2 location) {
    stampFrames();
    if (heldTouch_ && Engine::instance().input().isTouchDown(*heldTouch_)) {
        note("a touch began while another was down: the replay ends that one here first");
    }
    heldTouch_ = id;
    touchLine("down", location);
}

void SessionRecorder::touchMoved(int id, engine::Vec2 location) {
    if (heldTouch_ == id) {
        stampFrames();
        touchLine("move", location);
    }
}

void SessionRecorder::touchEnded(int id, engine::Vec2 location) {
    if (heldTouch_ == id) {
        stampFrames();
        heldTouch_.reset();
        touchLine("up", location);
    }
}

void SessionRecorder::touchCancelled(int id, engine::Vec2 location) {
    if (heldTouch_ == id) {
        stampFrames();
        note("the touch was cancelled: the replay lifts it");
        heldTouch_.reset();
        touchLine("up", location);
    }
}

void SessionRecorder::keyReleased(engine::KeyCode key) {
    stampFrames();
    write(ScriptLine("key ").add(engine::keyName(key)).text());
}

void SessionRecorder::padPressed(engine::PadButton button) {
    stampFrames();
    write(ScriptLine("pad ").add(engine::padButtonName(button)).text());
}

void SessionRecorder::interrupted() {
    stampFrames();
    write("interrupt");
}

void SessionRecorder::acceleration(const engine::Acceleration& value) {
    stampFrames();
    ScriptLine line("tilt");
    bool exact = true;
    for (double axis : {value.x, value.y, value.z}) {
        exact = exact && line.add(" ").decimal(axis);
    }
    if (exact) {
        write(line.text());
    } else {
        note("a tilt that is not a number a script can hold");
    }
}

void SessionRecorder::enteredBackground() {
    stampFrames();
    write("background");
    flush(); // the player may not come back
}

void SessionRecorder::enteredForeground() {
    stampFrames();
    write("foreground");
}

} // namespace coopdash
