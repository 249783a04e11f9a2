// Sound effects on SDL_mixer, falling back to SDL's silent driver where no device opens.

#include "platform/AudioPlayer.h"

#include "platform/AlsaLibrary.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kFrequency = 22050;
// SDL's silent driver waits two buffers' time when it closes: a short buffer keeps that at
// about 2 ms without waking its thread more than once a millisecond.
constexpr int kSilentSamples = 32;
constexpr int kDeviceSamples = 1024;

bool openMixer(bool silent) {
    return Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, silent ? kSilentSamples : kDeviceSamples) ==
           0;
}

// driver: SDL's choice when null. A named driver overrides SDL_AUDIODRIVER, which otherwise
// wins over a hint, for this start only.
bool startSubsystem(const char* driver) {
    if (driver == nullptr) {
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return started;
}

// Starts the driver SDL would choose, as SDL chooses it: the first of its drivers, in its order,
// that starts (the silent and the file-writing ones only when named), or the one the
// environment names. Except that ALSA, when its device does not open (no sound card), is not
// started: it would open nothing, as SDL would find, and then take 100 ms to shut down. failure
// says why none started.
bool startDeviceDriver(std::string& failure) {
    const char* named = SDL_getenv("SDL_AUDIODRIVER");
    if (named != nullptr && *named != '\0') {
        return startSubsystem(nullptr);
    }
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string driver = SDL_GetAudioDriver(i);
        if (driver == "dummy" || driver == "disk") {
            continue;
        }
        if (driver == "alsa" && !alsa::playbackDeviceOpens()) {
            failure = "ALSA: cannot open its playback device";
            return false;
        }
        if (startSubsystem(driver.c_str())) {
            return true;
        }
    }
    if (failure.empty()) {
        failure = "no audio driver starts";
    }
    return false;
}
} // namespace

AudioPlayer::AudioPlayer() : record_(kRecordLimit, nullptr) {}

std::unique_ptr<AudioPlayer> AudioPlayer::recorderOnly() {
    return std::unique_ptr<AudioPlayer>(new AudioPlayer());
}

std::unique_ptr<AudioPlayer> AudioPlayer::withoutDevice() {
    auto player = recorderOnly();
    player->readsFiles_ = true;
    return player;
}

std::unique_ptr<AudioPlayer> AudioPlayer::open(bool silent) {
    auto player = recorderOnly();
    player->openDevice(silent);
    return player;
}

void AudioPlayer::openDevice(bool silent) {
    if (ownsSubsystem_) {
        return;
    }
    bool started = false;
    bool opened = false;
    std::string failure;
    if (!silent) {
        alsa::routeMessagesToLog();
        started = startDeviceDriver(failure);
        opened = started && openMixer(false);
        if (started && !opened) {
            failure = SDL_GetError();
        }
    }
    if (!opened) {
        // Only one driver runs at a time: the one that failed makes way for the silent one.
        if (started) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        started = startSubsystem("dummy");
        opened = started && openMixer(true);
        if (!silent) {
            Log::warn("no audio device (" + failure + "); the game runs without sound");
        }
    }
    if (!opened) {
        Log::warn(std::string("cannot start audio at all (") + SDL_GetError() +
                  "); sound effects are only recorded");
        if (started) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        return;
    }
    mixerOpen_ = true;
    ownsSubsystem_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    device_ = driver != nullptr ? driver : "";
    Mix_AllocateChannels(16);
    Mix_Volume(-1, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    Log::debug("audio", "audio device opened: " + device_);
}

AudioPlayer::~AudioPlayer() {
    if (mixerOpen_) {
        Mix_HaltChannel(-1);
        for (auto& [name, effect] : effects_) {
            if (effect.chunk != nullptr) {
                Mix_FreeChunk(effect.chunk);
            }
        }
        Mix_CloseAudio();
    }
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Mix_Chunk* AudioPlayer::chunk(Effects::value_type& effect) {
    auto& [name, state] = effect;
    if (state.loadTried) {
        return state.chunk;
    }
    if (!mixerOpen_ && !readsFiles_) {
        return nullptr; // tried once the device opens
    }
    if (!Engine::instance().fileArrival().readyToLoad(name, "sound")) {
        return nullptr; // tried again once it is in
    }
    state.loadTried = true;
    ++fileReads_;
    // SDL's default plays a WAV file that is cut short up to where it stops and says nothing;
    // strict makes it fail to load, so it is reported like a missing one.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    const std::string path = Assets::resolve(name);
    bool loaded = false;
    if (mixerOpen_) {
        state.chunk = Mix_LoadWAV(path.c_str());
        loaded = state.chunk != nullptr;
    } else {
        // SDL's own WAV reader, which needs no device: the one the mixer loads WAV files with.
        SDL_AudioSpec format{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        loaded = SDL_LoadWAV(path.c_str(), &format, &samples, &length) != nullptr;
        SDL_FreeWAV(samples);
    }
    if (!loaded) {
        Log::warn("cannot load sound " + name + ": " + SDL_GetError() + "; it stays silent");
    }
    return state.chunk;
}

AudioPlayer::Effects::value_type& AudioPlayer::effect(std::string_view name) {
    auto found = effects_.find(name);
    if (found == effects_.end()) {
        found = effects_.emplace(std::string(name), Effect{}).first;
    }
    return *found;
}

void AudioPlayer::preload(std::string_view name) {
    chunk(effect(name));
}

void AudioPlayer::playEffect(std::string_view name) {
    Effects::value_type& found = effect(name);
    // Full: the newest takes the oldest's slot.
    record_[(recordStart_ + recordCount_) % kRecordLimit] = &found.first;
    if (recordCount_ < kRecordLimit) {
        ++recordCount_;
    } else {
        recordStart_ = (recordStart_ + 1) % kRecordLimit;
    }
    if (Mix_Chunk* sound = chunk(found); sound != nullptr && mixerOpen_) {
        Mix_VolumeChunk(sound, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
        Mix_PlayChannel(-1, sound, 0);
    }
}

void AudioPlayer::setEffectsVolume(float volume) {
    if (std::isnan(volume)) {
        Log::warn("setEffectsVolume: not a number; the volume stays as it was");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (mixerOpen_) {
        Mix_Volume(-1, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    }
}

std::vector<std::string> AudioPlayer::record() const {
    std::vector<std::string> seen;
    seen.reserve(recordCount_);
    for (std::size_t i = 0; i < recordCount_; ++i) {
        seen.push_back(*record_[(recordStart_ + i) % kRecordLimit]);
    }
    return seen;
}

std::vector<std::string> AudioPlayer::takeRecord() {
    std::vector<std::string> taken = record();
    recordStart_ = 0;
    recordCount_ = 0;
    return taken;
}

} // namespace engine
