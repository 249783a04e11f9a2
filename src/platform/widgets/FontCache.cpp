// The font cache.

#include "platform/widgets/FontCache.h"

#include "platform/Engine.h"
#include "platform/widgets/BitmapFont.h"

namespace engine {

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

std::shared_ptr<const BitmapFont> FontCache::get(const std::string& name) {
    auto found = fonts_.find(name);
    if (found != fonts_.end()) {
        return found->second;
    }
    // A font that is not ready to load gives null without an entry in fonts_, so a later get tries
    // again. A null from load is stored, and is the answer until clear().
    if (!Engine::instance().fileArrival().readyToLoad(name, "font")) {
        return nullptr;
    }
    std::shared_ptr<const BitmapFont> font = BitmapFont::load(name);
    fonts_.emplace(name, font);
    return font;
}

} // namespace engine
