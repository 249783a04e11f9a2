#pragma once

#include <map>
#include <memory>
#include <string>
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

    void playEffect(const std::string& name);
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return volume_; }
    // What the device is called ("dummy" when silent, "" without an audio system).
    const std::string& deviceName() const { return device_; }

    // The effects asked for since the last call, in order: the latest kRecordLimit of them. Only
    // the state report reads the record, so a game played for hours without one keeps a bounded
    // list rather than every effect of the run.
    std::vector<std::string> takeRecord();
    static constexpr std::size_t kRecordLimit = 1000;

private:
    AudioPlayer() = default;
    Mix_Chunk* chunk(const std::string& name);

    bool mixerOpen_ = false;
    bool ownsSubsystem_ = false;
    std::string device_;
    float volume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_; // null for an effect that failed to load
    std::vector<std::string> record_;
};

} // namespace engine
