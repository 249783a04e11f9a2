#pragma once

// The session recorder: a played window session written as a replayable script.

#include "platform/Geometry.h"
#include "platform/input/InputObserver.h"

#include <array>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
} // namespace engine

namespace coopdash {

// Writes a played session as a scenario script (docs/scenario-driver.md) that the headless
// driver replays to the same state: the screen, the clock, the stored settings as they stood at
// launch, then every input the engine is handed, each after the frames run since the one before,
// and at the end a `dump` followed by the state the session ended in, as the comment line
// "# recorded: JSON". A browser session whose late files were still coming at the start says
// `late N` before `launch` and `arrived N` at each frame a part came in, so that a replay
// waits where the session did.
//
// The script holds one touch at a time. A touch that begins while another is down replays as
// the end of the held one followed by the new one; such places, and anything else a script
// cannot say exactly (a cancelled touch, a stored value of a type a script cannot store), are
// marked with a comment and counted in notes(), so the replay may part from the session there.
//
// Nothing is lost to an abnormal end beyond its last second: the file gets whole lines only,
// written out at the start, once a second of play (with the frames run so far), on going to the
// background and at the end. Handling an input allocates nothing.
class SessionRecorder : public engine::InputObserver {
public:
    // Creates the file at path, or replaces one that is empty or a recording (it begins with
    // the recording header). Null, with error set, when it cannot be written, holds something
    // else (left as it was), or is one the game writes itself: the settings file at
    // settingsPath or one of the store's files beside it, by name or as another (hard) link of
    // one of them.
    static std::unique_ptr<SessionRecorder>
    create(const std::string& path, const std::string& settingsPath, std::string& error);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Call once, before the application launches, with the device screen in pixels. Fixes the
    // clock the game reads at `clock` (seconds) for the rest of the run and seeds the random
    // generator with it, as a replay does; writes the set-up and `launch`, and from then on
    // hears the engine's input.
    // place ("in a window", "in a browser") is said in the script's first line.
    void begin(engine::Size screen, std::time_t clock, const engine::SettingsStore& settings,
               std::string_view place = "in a window");
    // Writes the frames run since the last input, `dump` and the state as it stands now; stops
    // hearing and frees the clock. False, with error set, when the file was not written whole.
    bool finish(std::string& error);

    // Places where the replay may part from the session (see above).
    int notes() const { return notes_; }
    // How many times the file has been written to (each a write of whole lines).
    long writes() const { return writes_; }
    const std::string& path() const { return path_; }

    void touchBegan(int id, engine::Vec2 location) override;
    void touchMoved(int id, engine::Vec2 location) override;
    void touchEnded(int id, engine::Vec2 location) override;
    void touchCancelled(int id, engine::Vec2 location) override;
    void keyReleased(engine::KeyCode key) override;
    void acceleration(const engine::Acceleration& value) override;
    void enteredBackground() override;
    void enteredForeground() override;
    void padPressed(engine::PadButton button) override;
    void interrupted() override;

private:
    SessionRecorder(std::string path, int fd);

    // Writes `arrived N` (after the frames run) when the late files' parts in have changed.
    void stampArrivals();
    // Writes `frames N` for the frames run since the last line that was stamped.
    void stampFrames();
    void write(std::string_view line);
    // Hands the buffered lines to the file.
    void flush();
    void writeOut(const char* bytes, std::size_t size);
    void frameEnded();
    void note(std::string_view why);
    void touchLine(const char* command, engine::Vec2 location);
    void detach();

    std::string path_;
    int fd_;
    std::unique_ptr<std::array<char, 1 << 16>> buffer_;
    std::size_t buffered_ = 0;
    int lateParts_ = 0;    // the late files' parts at the start (0: none, as on the desktop)
    int partsWritten_ = 0; // the parts in as the script stands
    long framesWritten_ = 0;
    long framesFlushed_ = 0;
    long writes_ = 0;
    std::optional<int> heldTouch_; // the session's touch that the script's one touch follows
    int notes_ = 0;
    int writeError_ = 0; // errno of the first write that failed
    bool attached_ = false;
};

} // namespace coopdash
