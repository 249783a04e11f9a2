// Pictures by asset name, each decoded once; a missing one is reported once.

#pragma once

#include <cstddef>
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
    // Decodes each picture of names not decoded yet: a scene loads what it may show later, so
    // that no frame of play stops to decode one.
    template <class Names> void preload(const Names& names) {
        for (const auto& name : names) {
            get(name);
        }
    }
    void clear();

    // How many pictures have been decoded (or tried) so far, and the last of them: what a test
    // reads to see that nothing is decoded while a level plays.
    std::size_t decodes() const { return decodes_; }
    const std::string& lastDecoded() const { return lastDecoded_; }

private:
    std::map<std::string, Texture*> textures_; // each holds a reference; null for a failed load
    std::size_t decodes_ = 0;
    std::string lastDecoded_;
};

} // namespace engine
