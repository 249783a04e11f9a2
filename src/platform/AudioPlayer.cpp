#include "platform/AudioPlayer.h"

#include "platform/Assets.h"
#include "platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The silent driver takes a buffer's time to start and to stop: keep its buffer short.
bool openMixer(bool silent) {
    return Mix_OpenAudio(22050, AUDIO_S16SYS, 2, silent ? 128 : 1024) == 0;
}

bool startSubsystem(const char* driver) {
    if (driver != nullptr) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    }
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}
} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::recorderOnly() {
    return std::unique_ptr<AudioPlayer>(new AudioPlayer());
}

std::unique_ptr<AudioPlayer> AudioPlayer::open(bool silent) {
    auto player = std::unique_ptr<AudioPlayer>(new AudioPlayer());
    bool opened = false;
    std::string failure;
    if (!silent) {
        opened = startSubsystem(nullptr) && openMixer(false);
        if (!opened) {
            failure = SDL_GetError();
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!opened) {
        opened = startSubsystem("dummy") && openMixer(true);
        if (!silent) {
            Log::warn("no audio device (" + failure + "); the game runs without sound");
        }
    }
    if (!opened) {
        Log::warn(std::string("cannot start audio at all (") + SDL_GetError() +
                  "); sound effects are only recorded");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return player;
    }
    player->mixerOpen_ = true;
    player->ownsSubsystem_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    player->device_ = driver != nullptr ? driver : "";
    Mix_AllocateChannels(16);
    Log::debug("audio", "audio device opened: " + player->device_);
    return player;
}

AudioPlayer::~AudioPlayer() {
    if (mixerOpen_) {
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : chunks_) {
            if (chunk != nullptr) {
                Mix_FreeChunk(chunk);
            }
        }
        Mix_CloseAudio();
    }
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Mix_Chunk* AudioPlayer::chunk(const std::string& name) {
    auto found = chunks_.find(name);
    if (found != chunks_.end()) {
        return found->second;
    }
    Mix_Chunk* loaded = Mix_LoadWAV(Assets::resolve(name).c_str());
    if (loaded == nullptr) {
        Log::warn("cannot load sound " + name + ": " + Mix_GetError() + "; it stays silent");
    }
    chunks_[name] = loaded;
    return loaded;
}

void AudioPlayer::playEffect(const std::string& name) {
    record_.push_back(name);
    if (!mixerOpen_) {
        return;
    }
    if (Mix_Chunk* sound = chunk(name)) {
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

std::vector<std::string> AudioPlayer::takeRecord() {
    std::vector<std::string> taken;
    taken.swap(record_);
    return taken;
}

} // namespace engine
