// Sound effects under one volume, each request recorded for the state report.

#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace engine {

// Sound effects: each played once, at pitch 1, pan 0 and gain 1, under one effect volume
// (0 to 1). Every effect the game asks for is recorded, whether it could be heard or not.
class AudioPlayer {
public:
    // A player with its device opened at once (see openDevice).
    static std::unique_ptr<AudioPlayer> open(bool silent);
    // Records only, touching no audio system, until openDevice is called.
    static std::unique_ptr<AudioPlayer> recorderOnly();

    // Opens the audio device, keeping the volume and the record. Where there is none, falls
    // back to SDL's silent driver (with one warning) so that effects still load and are
    // recorded. silent: go straight to the silent driver, without a warning (headless runs).
    // Does nothing once a device is open. Where no device opens, switching drivers can take
    // SDL up to 100 ms: the window calls this once its first frame shows.
    void openDevice(bool silent);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void playEffect(std::string_view name);
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return volume_; }
    // What the device is called ("dummy" when silent, "" without an audio system).
    const std::string& deviceName() const { return device_; }

    // The effects asked for since the last call, in order: the latest kRecordLimit of them. Only
    // the state report reads the record, so a game played for hours without one keeps a bounded
    // list rather than every effect of the run.
    std::vector<std::string> takeRecord();
    // The same, leaving the record as it is.
    std::vector<std::string> record() const;
    static constexpr std::size_t kRecordLimit = 1000;

private:
    // One for each effect name asked for so far; its address is stable for the player's life.
    struct Effect {
        Mix_Chunk* chunk = nullptr; // null until loaded, and for an effect that failed to load
        bool loadTried = false;
    };
    using Effects = std::map<std::string, Effect, std::less<>>;

    AudioPlayer();
    Mix_Chunk* chunk(Effects::value_type& effect);

    bool mixerOpen_ = false;
    bool ownsSubsystem_ = false;
    std::string device_;
    float volume_ = 1.0f;
    Effects effects_;
    // The record: a ring of kRecordLimit slots, oldest at recordStart_, so that playing an
    // effect costs the same however full it is and allocates nothing once its name is known.
    std::vector<const std::string*> record_;
    std::size_t recordStart_ = 0;
    std::size_t recordCount_ = 0;
};

} // namespace engine
