// Writing draw lists as text, reading them back with every line checked, loading their pictures.

#include "floors/DrawListFile.h"

#include <SDL_image.h>
#include <charconv>
#include <cmath>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

namespace floors {

namespace {

// write() puts this line first and read() accepts nothing else there, so changing it makes files
// already written unreadable.
constexpr const char* kFirstLine = "coopdash-draw-list 1";

// These names serve both directions: nameIn when writing and valueIn when reading. A mode that is
// not listed, such as a composed custom one, has no name, and of() refuses a list that uses it.
constexpr std::pair<SDL_BlendMode, const char*> kBlends[] = {
    {SDL_BLENDMODE_NONE, "none"}, {SDL_BLENDMODE_BLEND, "blend"}, {SDL_BLENDMODE_ADD, "add"},
    {SDL_BLENDMODE_MOD, "mod"},   {SDL_BLENDMODE_MUL, "mul"},
};
constexpr std::pair<SDL_ScaleMode, const char*> kFilters[] = {
    {SDL_ScaleModeNearest, "nearest"},
    {SDL_ScaleModeLinear, "linear"},
    {SDL_ScaleModeBest, "best"},
};
constexpr std::pair<SDL_RendererFlip, const char*> kFlips[] = {
    {SDL_FLIP_NONE, "none"},
    {SDL_FLIP_HORIZONTAL, "h"},
    {SDL_FLIP_VERTICAL, "v"},
    {static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL), "hv"},
};

// value's name in table, or null.
template <class T, std::size_t N>
const char* nameIn(const std::pair<T, const char*> (&table)[N], T value) {
    for (const auto& [each, name] : table) {
        if (each == value) {
            return name;
        }
    }
    return nullptr;
}

// The value named word in table; false when none is.
template <class T, std::size_t N>
bool valueIn(const std::pair<T, const char*> (&table)[N], const std::string& word, T& value) {
    for (const auto& [each, name] : table) {
        if (word == name) {
            value = each;
            return true;
        }
    }
    return false;
}

// The shortest text that reads back as the same float.
std::string number(float value) {
    // to_chars writes no terminating null, so the string is built from the end pointer it returns.
    // It also ignores the locale, so 0.5 is written with a point, as from_chars expects in
    // decimal().
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string rectText(const SDL_FRect& r) {
    return number(r.x) + " " + number(r.y) + " " + number(r.w) + " " + number(r.h);
}

// The blend mode must have a name in kBlends, as a null from nameIn cannot be appended to a
// string; of() checks this before it keeps a call.
std::string colorText(const SDL_Color& c, SDL_BlendMode blend) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
           std::to_string(c.a) + " " + nameIn(kBlends, blend);
}

// One line's fields, read in turn; the first that does not parse sets error.
class Fields {
public:
    Fields(const std::string& line, long number) : line_(number) {
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            words_.push_back(word);
        }
    }
    // Needs a line with at least one word; read() skips blank lines before it gets here.
    const std::string& keyword() const { return words_.front(); }
    const std::string& word(std::size_t index) const { return words_.at(index); }
    std::size_t count() const { return words_.size(); }
    // Keeps the first reason only, and returns false so that a reader can end with "return
    // fail(...)" or put it after ||.
    bool fail(const std::string& why) {
        if (error_.empty()) {
            error_ = "line " + std::to_string(line_) + ": " + why;
        }
        return false;
    }
    const std::string& error() const { return error_; }

    // The whole word must be used up: "12x" and "1.5" stop early and are refused, and a number too
    // big for an int gives an error code. value may already hold an out-of-range number when this
    // returns false, so it is not to be used then.
    bool whole(int& value, int least, int most, const char* what) {
        const std::string& word = next();
        const char* end = word.data() + word.size();
        auto [ptr, code] = std::from_chars(word.data(), end, value);
        if (code != std::errc() || ptr != end || value < least || value > most) {
            return fail(std::string(what) + " '" + word + "' is not a whole number from " +
                        std::to_string(least) + " to " + std::to_string(most));
        }
        return true;
    }
    // from_chars also reads "inf" and "nan", which the isfinite test turns away. Only w and h are
    // read as sizes; x and y may be negative.
    bool decimal(float& value, bool size, const char* what) {
        const std::string& word = next();
        const char* end = word.data() + word.size();
        auto [ptr, code] = std::from_chars(word.data(), end, value);
        if (code != std::errc() || ptr != end || !std::isfinite(value) || (size && value < 0)) {
            return fail(std::string(what) + " '" + word + "' is not a " +
                        (size ? "size (a decimal number, 0 or more)" : "decimal number"));
        }
        return true;
    }
    bool rect(SDL_FRect& r) {
        return decimal(r.x, false, "x") && decimal(r.y, false, "y") && decimal(r.w, true, "w") &&
               decimal(r.h, true, "h");
    }
    bool rect(SDL_Rect& r) {
        // The limit of 16777216 keeps sums such as x + w inside an int: at most 33554432.
        constexpr int kMost = 1 << 24;
        return whole(r.x, -kMost, kMost, "x") && whole(r.y, -kMost, kMost, "y") &&
               whole(r.w, 0, kMost, "w") && whole(r.h, 0, kMost, "h");
    }
    bool color(SDL_Color& c, SDL_BlendMode& blend) {
        // The channels are read as ints first, because a Uint8 would turn 256 into 0 unnoticed. c
        // stays as it was unless all four are in range.
        int r = 0;
        int g = 0;
        int b = 0;
        int a = 0;
        if (!whole(r, 0, 255, "red") || !whole(g, 0, 255, "green") || !whole(b, 0, 255, "blue") ||
            !whole(a, 0, 255, "alpha")) {
            return false;
        }
        c = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
             static_cast<Uint8>(a)};
        // next() moves on past the word, so the message takes the same word again from current().
        // filter() and flip() work alike.
        return valueIn(kBlends, next(), blend) ||
               fail("blend mode '" + current() + "' is not none, blend, add, mod or mul");
    }
    bool filter(SDL_ScaleMode& filter) {
        return valueIn(kFilters, next(), filter) ||
               fail("filter '" + current() + "' is not nearest, linear or best");
    }
    bool flip(SDL_RendererFlip& flip) {
        return valueIn(kFlips, next(), flip) ||
               fail("flip '" + current() + "' is not none, h, v or hv");
    }

private:
    // at() throws when the words run out; readLine checks the count first, so that each reader
    // finds its words.
    const std::string& next() { return words_.at(next_++); }
    const std::string& current() const { return words_.at(next_ - 1); }
    std::vector<std::string> words_;
    std::size_t next_ = 1;
    long line_;
    std::string error_;
};

// The fields of each keyword, the keyword counted: one count, or either of two.
struct Shape {
    const char* keyword;
    std::size_t fields;
    std::size_t orFields;
};
// A copy has 13 words: the keyword, the ID, four for the area, the flip, the filter, four for the
// colour and the blend mode; a source rectangle makes it 17. Two equal counts mean that there is
// no second form. A call keyword added here needs its own branch in readCall, whose last branch
// takes anything but fill as an outline.
constexpr Shape kShapes[] = {
    {"screen", 3, 3}, {"clear", 6, 6},  {"clip", 2, 5},
    {"copy", 13, 17}, {"fill", 10, 10}, {"outline", 10, 10},
};

// The text after the first two fields: a picture's path, which may hold spaces.
std::string pathOf(const std::string& line) {
    // Works on the raw line, as splitting it into words would lose the exact spaces inside a path.
    // In "picture 0 big tree.png" at moves from 0 to 8 and then to 10, where the path starts.
    std::size_t at = line.find_first_not_of(" \t");
    for (int field = 0; field < 2 && at != std::string::npos; ++field) {
        at = line.find_first_of(" \t", at);
        at = at == std::string::npos ? at : line.find_first_not_of(" \t", at);
    }
    if (at == std::string::npos) {
        return "";
    }
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(at, end + 1 - at);
}

// Appends the call to calls and its picture ID to pictureOf only when every field parsed, so that
// the two stay the same length. Needs a line whose field count readLine has checked.
bool readCall(Fields& fields, DrawListFile& file) {
    const std::string& keyword = fields.keyword();
    DrawCall call;
    int picture = -1;
    bool read = false;
    if (keyword == "clear") {
        call.kind = DrawCall::Kind::Clear;
        read = fields.color(call.color, call.blend);
    } else if (keyword == "clip") {
        call.kind = DrawCall::Kind::Clip;
        call.unclipped = fields.count() == 2;
        if (call.unclipped) {
            read = true; // "clip none" is checked below
        } else {
            read = fields.rect(call.clip);
        }
    } else if (keyword == "copy") {
        call.kind = DrawCall::Kind::Copy;
        const int declared = static_cast<int>(file.pictures.size());
        if (declared == 0) {
            return fields.fail("a copy before any picture is declared");
        }
        call.wholeSource = fields.count() == 13;
        // The reads follow the order of the fields in the line, as each one takes the next word;
        // && stops at the first that fails.
        read = fields.whole(picture, 0, declared - 1, "picture") && fields.rect(call.area) &&
               fields.flip(call.flip) && fields.filter(call.filter) &&
               fields.color(call.color, call.blend) &&
               (call.wholeSource || fields.rect(call.source));
    } else {
        call.kind = keyword == "fill" ? DrawCall::Kind::Fill : DrawCall::Kind::Outline;
        read = fields.rect(call.area) && fields.color(call.color, call.blend);
    }
    if (read) {
        file.calls.push_back(call);
        file.pictureOf.push_back(picture);
    }
    return read;
}

// Handles one line that is neither blank nor a comment. It needs file as the earlier lines left
// it, since picture IDs, a second screen and calls before the screen are judged against it. On
// false, file may be partly changed.
bool readLine(const std::string& line, long number, DrawListFile& file, std::string& error) {
    Fields fields(line, number);
    const std::string& keyword = fields.keyword();
    if (keyword == "picture" || keyword == "made") {
        int id = 0;
        // The range from next to next lets a single ID through: after pictures 0 and 1, only 2 is
        // accepted. An ID is thus also the index into pictures.
        const int next = static_cast<int>(file.pictures.size());
        if (fields.count() < 3 || !fields.whole(id, next, next, "picture ID")) {
            error = fields.count() < 3 ? "line " + std::to_string(number) + ": '" + keyword +
                                             "' takes an ID and a path"
                                       : fields.error();
            return false;
        }
        using From = DrawListFile::Picture::From;
        // Picture lines return before the screen check below, so they may stand above the screen
        // line.
        file.pictures.push_back({keyword == "made" ? From::List : From::Assets, pathOf(line)});
        return true;
    }
    const Shape* shape = nullptr;
    for (const Shape& each : kShapes) {
        shape = keyword == each.keyword ? &each : shape;
    }
    if (shape == nullptr) {
        error = "line " + std::to_string(number) + ": unknown item '" + keyword + "'";
        return false;
    }
    // The message leaves the keyword out of its counts: a copy line of 12 words reports "takes 12
    // or 16 fields, not 11".
    if (fields.count() != shape->fields && fields.count() != shape->orFields) {
        error = "line " + std::to_string(number) + ": '" + keyword + "' takes " +
                std::to_string(shape->fields - 1) +
                (shape->orFields != shape->fields ? " or " + std::to_string(shape->orFields - 1)
                                                  : std::string()) +
                " fields, not " + std::to_string(fields.count() - 1);
        return false;
    }
    if (keyword == "clip" && fields.count() == 2 && fields.word(1) != "none") {
        error = "line " + std::to_string(number) + ": 'clip' takes none or X Y W H";
        return false;
    }
    if (keyword == "screen") {
        // A width of 0 stands for "no screen yet". The least width accepted is 1, so a screen line
        // that was read well always clears that mark.
        if (file.width > 0) {
            error = "line " + std::to_string(number) + ": a second screen";
            return false;
        }
        constexpr int kMost = 1 << 16;
        if (!fields.whole(file.width, 1, kMost, "width") ||
            !fields.whole(file.height, 1, kMost, "height")) {
            error = fields.error();
            return false;
        }
        return true;
    }
    if (file.width == 0) {
        error = "line " + std::to_string(number) + ": a call before the screen's size";
        return false;
    }
    if (!readCall(fields, file)) {
        error = fields.error();
        return false;
    }
    return true;
}

} // namespace

bool DrawListFile::of(const DrawList& list, int width, int height, DrawListFile& file,
                      std::vector<SDL_Texture*>& textures, std::string& error) {
    file = DrawListFile{};
    file.width = width;
    file.height = height;
    textures.clear();
    // Gives each distinct texture the next free ID at its first copy: copies of A, B, A get 0, 1,
    // 0. pictures grows together with textures, so an ID indexes both.
    std::map<SDL_Texture*, int> ids;
    for (const DrawCall& call : list) {
        if (call.kind == DrawCall::Kind::Target) {
            error = "the list draws into a render target, which a list file cannot hold";
            return false;
        }
        if (nameIn(kBlends, call.blend) == nullptr || nameIn(kFilters, call.filter) == nullptr ||
            nameIn(kFlips, call.flip) == nullptr) {
            error = "the list draws with a blend mode, filter or flip of its own (" +
                    std::to_string(static_cast<int>(call.blend)) + ", " +
                    std::to_string(static_cast<int>(call.filter)) + ", " +
                    std::to_string(static_cast<int>(call.flip)) + ")";
            return false;
        }
        int picture = -1;
        if (call.kind == DrawCall::Kind::Copy) {
            auto [at, added] = ids.emplace(call.texture, static_cast<int>(textures.size()));
            if (added) {
                textures.push_back(call.texture);
                file.pictures.push_back({});
            }
            picture = at->second;
        }
        DrawCall kept = call;
        // A pointer means nothing outside this run, so the picture ID stands in for it; bind()
        // puts a texture back.
        kept.texture = nullptr;
        file.calls.push_back(kept);
        file.pictureOf.push_back(picture);
    }
    return true;
}

void DrawListFile::write(std::ostream& out) const {
    out << kFirstLine << "\n# one SDL call a line: the format is in bench/floors/DrawListFile.h\n"
        << "screen " << width << " " << height << "\n";
    for (std::size_t id = 0; id < pictures.size(); ++id) {
        out << (pictures[id].from == Picture::From::List ? "made " : "picture ") << id << " "
            << pictures[id].path << "\n";
    }
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const DrawCall& call = calls[i];
        switch (call.kind) {
        case DrawCall::Kind::Clear:
            out << "clear " << colorText(call.color, call.blend) << "\n";
            break;
        case DrawCall::Kind::Clip:
            out << "clip ";
            if (call.unclipped) {
                out << "none\n";
            } else {
                out << call.clip.x << " " << call.clip.y << " " << call.clip.w << " " << call.clip.h
                    << "\n";
            }
            break;
        case DrawCall::Kind::Copy: {
            out << "copy " << pictureOf[i] << " " << rectText(call.area) << " "
                << nameIn(kFlips, call.flip) << " " << nameIn(kFilters, call.filter) << " "
                << colorText(call.color, call.blend);
            if (!call.wholeSource) {
                out << " " << call.source.x << " " << call.source.y << " " << call.source.w << " "
                    << call.source.h;
            }
            out << "\n";
            break;
        }
        case DrawCall::Kind::Fill:
        case DrawCall::Kind::Outline:
            out << (call.kind == DrawCall::Kind::Fill ? "fill " : "outline ") << rectText(call.area)
                << " " << colorText(call.color, call.blend) << "\n";
            break;
        case DrawCall::Kind::Target:
            break; // refused by of()
        }
    }
}

bool DrawListFile::read(std::istream& in, DrawListFile& file, std::string& error) {
    file = DrawListFile{};
    std::string line;
    // Trailing blanks and a carriage return are trimmed first. On a blank line npos + 1 is 0,
    // which leaves an empty string that does not match.
    if (!std::getline(in, line) ||
        line.substr(0, line.find_last_not_of(" \t\r") + 1) != kFirstLine) {
        error = std::string("line 1: not a draw list (it must start with \"") + kFirstLine + "\")";
        return false;
    }
    // Blank lines and comments are counted too, so that an error names the line's place in the
    // file.
    long number = 1;
    while (std::getline(in, line)) {
        ++number;
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        if (!readLine(line, number, file, error)) {
            return false;
        }
    }
    // getline also ends the loop at the normal end of the input; bad() singles out a read error,
    // so that a list cut short by one is not taken as whole.
    if (in.bad()) {
        error = "cannot read past line " + std::to_string(number);
        return false;
    }
    // Without a screen line there are no calls either, so the missing screen is the one reported.
    if (file.width == 0 || file.calls.empty()) {
        error = file.width == 0 ? "no screen line" : "no calls";
        return false;
    }
    return true;
}

bool DrawListFile::load(SDL_Renderer* renderer, const std::string& assets,
                        const std::string& beside, std::vector<SDL_Texture*>& textures,
                        std::string& error) const {
    // Drops the handles of an earlier load without destroying them, so the caller has to destroy
    // those first.
    textures.clear();
    for (const Picture& picture : pictures) {
        std::string folder = picture.from == Picture::From::Assets ? assets : beside;
        // An empty folder becomes ".", as a path starting with "/" would point at the root of the
        // file system.
        std::string path = (folder.empty() ? std::string(".") : folder) + "/" + picture.path;
        SDL_Texture* texture = nullptr;
        if (SDL_Surface* surface = IMG_Load(path.c_str())) {
            texture = SDL_CreateTextureFromSurface(renderer, surface);
            // The texture holds its own copy of the pixels, so the surface goes at once, whether
            // or not the texture was made.
            SDL_FreeSurface(surface);
            if (texture == nullptr) {
                error = path + ": cannot make a texture of it: " + SDL_GetError();
            }
        } else {
            error = path + ": " + IMG_GetError();
        }
        if (texture == nullptr) {
            for (SDL_Texture* loaded : textures) {
                SDL_DestroyTexture(loaded);
            }
            textures.clear();
            return false;
        }
        textures.push_back(texture);
    }
    return true;
}

DrawList DrawListFile::bind(const std::vector<SDL_Texture*>& textures) const {
    DrawList list = calls;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int id = pictureOf[i];
        // Calls other than copies have ID -1 and keep a null texture, as does a copy whose ID lies
        // beyond textures.
        if (id >= 0 && static_cast<std::size_t>(id) < textures.size()) {
            list[i].texture = textures[static_cast<std::size_t>(id)];
        }
    }
    return list;
}

} // namespace floors
