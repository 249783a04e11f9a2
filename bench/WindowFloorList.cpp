// Writing the recorded frame's calls and pictures to files, and checking they replay alike.

#include "WindowFloorList.h"

#include "DrawnFrames.h"
#include "GameSession.h"
#include "LevelRun.h"
#include "LinkHooks.h"
#include "PictureSources.h"
#include "floors/DrawListFile.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"

#include <SDL_image.h>
#include <filesystem>
#include <fstream>

namespace bench {

namespace {

using floors::DrawListFile;

// Names each of file's pictures (textures, by ID) by where it came from; false with error.
bool namePictures(const PictureSources& sources, const std::vector<SDL_Texture*>& textures,
                  const std::filesystem::path& path, DrawListFile& file, std::string& error) {
    const std::filesystem::path assets = engine::Assets::root();
    for (std::size_t id = 0; id < textures.size(); ++id) {
        // The file's pictures and textures share their numbering, so file must already hold an
        // entry for each texture.
        DrawListFile::Picture& picture = file.pictures[id];
        if (const std::string* loaded = sources.fileOf(textures[id])) {
            // This compares the paths as text, without looking at the disk. Under /a/assets, the
            // file /a/assets/img/x.png becomes img/x.png, while /a/other/x.png becomes
            // ../other/x.png and is refused. An empty result means that no relative path could be
            // formed.
            std::filesystem::path under = std::filesystem::path(*loaded).lexically_relative(assets);
            if (under.empty() || *under.begin() == "..") {
                error = "picture " + *loaded + " is not under the assets folder " + assets.string();
                return false;
            }
            picture = {DrawListFile::Picture::From::Assets, under.generic_string()};
        } else if (SDL_Surface* made = sources.madeOf(textures[id])) {
            // The ID keeps the names apart within one list: for path out/floor.txt, picture 3 is
            // saved as out/floor-made-3.png. The list stores the bare name, so whoever loads it
            // has to be told the folder.
            std::string name = path.stem().string() + "-made-" + std::to_string(id) + ".png";
            if (IMG_SavePNG(made, (path.parent_path() / name).c_str()) != 0) {
                error = "cannot save " + name + ": " + IMG_GetError();
                return false;
            }
            picture = {DrawListFile::Picture::From::List, name};
        } else {
            // Neither lookup found the texture, so no file could stand for it when the list is
            // replayed, and the whole list is given up.
            error = "picture " + std::to_string(id) +
                    " came from no file and no pixels in memory (a render target?)";
            return false;
        }
    }
    return true;
}

// session brought to the busiest shot of run, its pictures filtered linearly as the window's
// are (the session undoes that at its end), and drawn.
void showAsTheWindow(GameSession& session, const LevelRun& run) {
    // SDL reads this hint when a texture is created, so it has to be set before prepare runs and
    // makes further textures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    DrawnFrames::prepare(session, run, DrawnFrames::busiest());
}

// Where the file's calls, bound to textures, differ from list: "" when nowhere.
std::string difference(const DrawListFile& file, const std::vector<SDL_Texture*>& textures,
                       const floors::DrawList& list) {
    floors::DrawList back = file.bind(textures);
    // The lengths are compared first, so that the loop below can index both lists with the same i.
    if (back.size() != list.size()) {
        return "it reads back as " + std::to_string(back.size()) + " calls, not " +
               std::to_string(list.size());
    }
    for (std::size_t i = 0; i < back.size(); ++i) {
        // The message counts calls from 1: a difference at index 0 is reported as call 1.
        if (!(back[i] == list[i])) {
            return "call " + std::to_string(i + 1) + " reads back differently";
        }
    }
    return "";
}

} // namespace

std::size_t writeWindowFloorList(const LevelRun& run, const std::string& path,
                                 std::vector<std::string>& problems) {
    // Returning the 0 from here lets every failing step add its reason and leave in one statement.
    auto fail = [&problems, &path](const std::string& why) {
        problems.push_back("the window floor's draw list " + path + ": " + why);
        return std::size_t{0};
    };
    // Declared outside the block because the replays below use what was read back from the file,
    // after the recording session and its textures are gone.
    DrawListFile back;
    std::size_t calls = 0;
    std::string error;
    {
        PictureSources sources;
        // Installed before the session exists, so that textures uploaded during its start are
        // traced as well. As sources is declared first, it also outlives the session.
        recordPictureSources(&sources);
        GameSession session;
        showAsTheWindow(session, run);
        // The recorded calls refer to this session's textures, so the session has to live until
        // the list has been named, written and compared.
        const floors::DrawList list =
            DrawnFrames::recordFrame(session, DrawnFrames::Copies::FromThePictures);
        // Recording stops here, but sources keeps what it has gathered, and namePictures looks the
        // textures up in it.
        recordPictureSources(nullptr);
        calls = list.size();

        DrawListFile file;
        std::vector<SDL_Texture*> textures;
        if (!DrawListFile::of(list, GameSession::kScreenWidth, GameSession::kScreenHeight, file,
                              textures, error) ||
            !namePictures(sources, textures, path, file, error)) {
            return fail(error);
        }
        std::ofstream out(path);
        file.write(out);
        // Closing flushes what is still buffered, so a full disk may show up only now. The stream
        // is therefore checked after the close, and the file is complete before it is read back.
        out.close();
        if (!out) {
            return fail("cannot write it");
        }
        std::ifstream in(path);
        if (!DrawListFile::read(in, back, error)) {
            return fail("it does not read back: " + error);
        }
        if (std::string differs = difference(back, textures, list); !differs.empty()) {
            return fail(differs);
        }
    }
    // As the window draws it at one and at two pixels a point. The window's renderer scales
    // every picture itself, as the floor does: the software renderer's scaled copies are off.
    const std::string beside = std::filesystem::path(path).parent_path().string();
    // A fresh session for each scale starts both rounds from the same state. Scale 1 checks the
    // recorded places as they are, scale 2 the enlarged ones.
    for (int scale : {1, 2}) {
        GameSession session(scale);
        engine::Engine::instance().renderer()->setOwnCopies(false);
        showAsTheWindow(session, run);
        // The engine's pixels are kept before the replay, which draws on the same renderer and so
        // replaces them.
        const std::vector<std::uint32_t> engineDrew = DrawnFrames::screenPixels();
        SDL_Renderer* screen = engine::Engine::instance().renderer()->sdl();
        std::vector<SDL_Texture*> loaded;
        if (!back.load(screen, engine::Assets::root(), beside, loaded, error)) {
            return fail("its pictures do not load: " + error);
        }
        floors::replay(screen, floors::scaled(back.bind(loaded), scale));
        // The result is stored first, so that the loaded textures are destroyed on a mismatch too,
        // while the session that owns their renderer is still alive.
        const bool same = DrawnFrames::screenPixels() == engineDrew;
        for (SDL_Texture* texture : loaded) {
            SDL_DestroyTexture(texture);
        }
        if (!same) {
            return fail("replayed at scale " + std::to_string(scale) +
                        " with its pictures loaded from their files, it draws another picture "
                        "than the engine's");
        }
    }
    // This is the count of the recorded calls. A caller can tell success by it being above 0, as
    // measureWindowPlay does when it refuses a list of 0 calls.
    return calls;
}

} // namespace bench
