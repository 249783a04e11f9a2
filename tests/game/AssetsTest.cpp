// Every asset the code names exists and loads: pictures decode, sounds load, the font parses
// and has what the game writes with it.
#include "platform/AudioPlayer.h"
#include "platform/widgets/BitmapFont.h"
#include "support/EngineFixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Every "image/...", "sounds/..." and "fonts/..." string literal in the game's sources.
std::set<std::string> namedAssets() {
    static const std::regex literal(
        R"re("((?:image|sounds|fonts|icon)/[A-Za-z0-9_.\-]+\.(?:png|wav|fnt))")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(COOPDASH_SOURCE_DIR)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
            names.insert((*it)[1].str());
        }
    }
    return names;
}

// Loads one asset by name as the engine would: a picture decodes, a sound loads, a font
// parses, has the characters the game writes with it, and its pages decode.
void expectLoads(const std::string& name) {
    std::string path = engine::Assets::resolve(name);
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(path)) << path << " is missing";
    if (name.ends_with(".png")) {
        SDL_Surface* picture = IMG_Load(path.c_str());
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_GT(picture->w, 0);
        SDL_FreeSurface(picture);
    } else if (name.ends_with(".wav")) {
        Mix_Chunk* sound = Mix_LoadWAV(path.c_str());
        ASSERT_NE(sound, nullptr) << Mix_GetError();
        EXPECT_GT(sound->alen, 0u);
        Mix_FreeChunk(sound);
    } else if (name.ends_with(".fnt")) {
        std::shared_ptr<engine::BitmapFont> font = engine::BitmapFont::load(name);
        ASSERT_NE(font, nullptr);
        for (char32_t c : std::u32string(U"0123456789-")) {
            EXPECT_NE(font->glyph(c), nullptr) << "the font lacks '" << static_cast<char>(c) << "'";
        }
        for (std::size_t page = 0; page < font->pageCount(); ++page) {
            expectLoads(font->pagePicture(page));
        }
    }
}

// Sounds load through the mixer as in a window: a headless run opens no device, so the test
// opens the silent one.
class AssetsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng().setAudio(engine::AudioPlayer::open(true));
    }
};

TEST_F(AssetsTest, EveryNamedAssetLoads) {
    std::set<std::string> names = namedAssets();
    ASSERT_GE(names.size(), 10u) << "the scan of the sources found almost nothing";
    for (const std::string& name : names) {
        expectLoads(name);
    }
    EXPECT_EQ(warningsContaining(""), 0) << "loading an asset reported a fault";
}

TEST_F(AssetsTest, EveryFileOfTheAssetFolderLoads) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(engine::Assets::root())) {
        if (entry.is_regular_file()) {
            expectLoads(fs::relative(entry.path(), engine::Assets::root()).string());
            ++count;
        }
    }
    EXPECT_GE(count, 40u);
    EXPECT_EQ(warningsContaining(""), 0) << "loading an asset reported a fault";
}

} // namespace
