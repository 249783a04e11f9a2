// Pictures by asset name, each decoded once; a missing one is reported once.

#pragma once

#include <map>
#include <string>

namespace engine {

class Texture;

// Pictures by asset name, each decoded once. A picture that is missing or does not decode is
// reported once, with its name, and stays missing (null) for the rest of the run.
class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    Texture* get(const std::string& name);
    void clear();

private:
    std::map<std::string, Texture*> textures_; // each holds a reference; null for a failed load
};

} // namespace engine
