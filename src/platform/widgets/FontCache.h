// Bitmap fonts by asset name, each read once a run.

#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

class BitmapFont;

// Bitmap fonts by asset name, each read once per run. A font that cannot be used is reported
// once, when it is first asked for, and stays null for the rest of the run.
class FontCache {
public:
    static FontCache& instance();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    std::shared_ptr<const BitmapFont> get(const std::string& name);
    // Forgets every font, so the next request reads its file again (tests start afresh).
    void clear() { fonts_.clear(); }

private:
    FontCache() = default;

    std::map<std::string, std::shared_ptr<const BitmapFont>> fonts_;
};

} // namespace engine
