// Reading and checking BMFont files line by line, with one warning for what is left out.

#include "platform/widgets/BitmapFont.h"

#include "platform/Assets.h"
#include "platform/Log.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace engine {

namespace {

// Bounds that no real font reaches; numbers beyond them are faults, not fonts.
constexpr long long kMaxMeasure = 16384; // pixels
// Page ids run from 0 to 255, since parse() reads them with a high bound of kMaxPages - 1; this
// also caps how far one page line can grow the page list.
constexpr long long kMaxPages = 256;
// The last Unicode code point. It fits an int, so readNumber can deliver codes through its int
// output without loss.
constexpr long long kMaxCode = 0x10FFFF;
// 8 MiB. load() compares the file size with it before allocating a buffer of that size.
constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

// Bytes of a file fit for a log line: printable ASCII, the rest as '?', cut to a short length.
std::string printable(std::string_view text, std::size_t limit = 24) {
    std::string out;
    for (char c : text.substr(0, limit)) {
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    if (text.size() > limit) {
        out += "...";
    }
    return out;
}

// 'A' gives "'A' (U+0041)", while a code outside printable ASCII, such as 0xE9, gives just
// "U+00E9". The buffer has room for "U+", eight hex digits and the terminator.
std::string codeName(char32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    if (code >= 0x20 && code < 0x7F) {
        return std::string("'") + static_cast<char>(code) + "' (" + hex + ")";
    }
    return hex;
}

// Page files are named relative to the font's folder and may not leave it: no absolute path
// and no "..", so a font can only show pictures that sit beside it.
bool isInsideFolder(std::string_view file) {
    // Works on the spelling alone and never looks at the disk.
    std::filesystem::path path{std::string(file)};
    if (path.has_root_path()) {
        return false;
    }
    // Whole path parts are compared, so "a..b.png" passes, while "sub/../x.png" is refused even
    // though it would end up inside the folder.
    for (const std::filesystem::path& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// Both views point into the text handed to parse(), so a Field must not outlive that text. Quotes
// around a value are not part of it.
struct Field {
    std::string_view key;
    std::string_view value;
};

// One line of the file: its kind (the first word) and its key=value fields.
struct Line {
    std::string_view kind;
    std::vector<Field> fields;

    // With a repeated key the first field wins. The pointer is good only until splitLine() refills
    // the fields.
    const Field* find(std::string_view key) const {
        for (const Field& field : fields) {
            if (field.key == key) {
                return &field;
            }
        }
        return nullptr;
    }
};

// '\r' counts as blank because parse() cuts lines at '\n' only; without it, the last value of each
// line in a CRLF file would carry a stray '\r'.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line; on failure says why in reason.
bool splitLine(std::string_view text, Line& line, std::string& reason) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
    };
    skipBlanks();
    std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) {
        ++i;
    }
    // An empty or blank line ends up with an empty kind and no fields, which is a success; parse()
    // skips it.
    line.kind = text.substr(start, i - start);
    line.fields.clear();
    // Catches a line such as "id=65 x=0", whose first field would otherwise be taken for its kind.
    if (line.kind.find('=') != std::string_view::npos) {
        reason = "the line does not begin with its kind";
        return false;
    }
    // Blanks are skipped before each round, so i stands either at the first byte of a key or at
    // the end of the text.
    for (skipBlanks(); i < text.size(); skipBlanks()) {
        start = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != '=') {
            ++i;
        }
        std::string_view key = text.substr(start, i - start);
        // A blank ends the key, so "x =5" fails here just as a lone "x" does: the '=' must follow
        // the key directly.
        if (i >= text.size() || text[i] != '=') {
            reason = "'" + printable(key) + "' has no value";
            return false;
        }
        ++i;
        std::string_view value;
        // A quoted value may hold blanks and '=', and may be empty. There are no escapes: the next
        // quote closes it.
        if (i < text.size() && text[i] == '"') {
            std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                reason = "the string of '" + printable(key) + "' is not closed";
                return false;
            }
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            start = i;
            while (i < text.size() && !isBlank(text[i])) {
                ++i;
            }
            value = text.substr(start, i - start);
            if (value.empty()) {
                reason = "'" + printable(key) + "' has no value";
                return false;
            }
        }
        line.fields.push_back({key, value});
    }
    return true;
}

// Reads the whole number of a field into out. A field that is absent leaves out as it is and
// fails only when required.
bool readNumber(const Line& line, std::string_view key, long long low, long long high,
                bool required, int& out, std::string& reason) {
    const Field* field = line.find(key);
    if (field == nullptr) {
        if (required) {
            reason = std::string(line.kind) + " without " + std::string(key);
        }
        // The caller's starting value serves as the default, such as 0 for a glyph's xOffset or -1
        // for base.
        return !required;
    }
    long long value = 0;
    const char* first = field->value.data();
    const char* last = first + field->value.size();
    // from_chars takes an explicit end, which matters because the value is a view into the file
    // with no terminator after it. It accepts neither leading blanks nor a '+'.
    auto [end, error] = std::from_chars(first, last, value);
    // Two cases share this message: a number too big for long long, and one read completely but
    // outside the bounds. With bounds 0 to 255, "300" lands here, but "300x" falls through to the
    // next test.
    if (error == std::errc::result_out_of_range ||
        (error == std::errc() && end == last && (value < low || value > high))) {
        reason = std::string(key) + "=" + printable(field->value) + " is out of range (" +
                 std::to_string(low) + " to " + std::to_string(high) + ")";
        return false;
    }
    // end != last catches trailing characters: "12.5" stops at the '.'. An empty quoted value
    // fails through error instead.
    if (error != std::errc() || end != last) {
        reason = std::string(key) + "=" + printable(field->value) + " is not a whole number";
        return false;
    }
    // The cast loses nothing as long as low and high fit an int, which holds for the bounds
    // parse() passes.
    out = static_cast<int>(value);
    return true;
}

// The faults found in one file: the first is reported with its line, the others counted.
struct Problems {
    int count = 0;
    std::string first;

    // "First" means first added. parse() adds faults of single lines while reading and faults of
    // glyph placement afterwards, so the line named need not be the lowest one at fault.
    void add(std::size_t lineNumber, const std::string& reason) {
        if (count++ == 0) {
            first = "line " + std::to_string(lineNumber) + ": " + reason;
        }
    }
    std::string summary() const {
        std::string text = first;
        if (count > 1) {
            text += " (and " + std::to_string(count - 1) + " more)";
        }
        return text;
    }
};

// A char line that read well but is not yet accepted. It waits until the whole text is read,
// because the page and common lines it is checked against may come later; the line number is kept
// for the message.
struct PendingGlyph {
    std::size_t lineNumber;
    char32_t code;
    BitmapFont::Glyph glyph;
};

} // namespace

// Returns a reference, so an id out of range needs a string that outlives the call: the static
// empty one, which reads the same as a page that is not usable.
const std::string& BitmapFont::pagePicture(std::size_t page) const {
    static const std::string none;
    return page < pages_.size() ? pages_[page] : none;
}

// The pointer refers into the font's own map, so it must not be kept longer than the font.
const BitmapFont::Glyph* BitmapFont::glyph(char32_t code) const {
    auto found = glyphs_.find(code);
    return found != glyphs_.end() ? &found->second : nullptr;
}

const BitmapFont::Glyph* BitmapFont::glyphForDrawing(char32_t code) const {
    const Glyph* found = glyph(code);
    // The order of the tests matters: a code is recorded only when the glyph is missing and the
    // font has not warned already. insert().second is true only for the first request, and the set
    // is mutable so that a const font can remember it.
    if (found == nullptr && !faultsReported_ && reportedMissing_.insert(code).second) {
        Log::warn("font " + name_ + " has no glyph for " + codeName(code) + "; it is left out");
    }
    return found;
}

// The order of the pair counts: pairKey puts the first code in the upper 32 bits, so "AV" and "VA"
// are separate entries.
int BitmapFont::kerning(char32_t first, char32_t second) const {
    auto found = kerning_.find(pairKey(first, second));
    return found != kerning_.end() ? found->second : 0;
}

// Works in two passes. The loop over the lines fills the page list, the kerning and a list of
// pending glyphs, noting faults and going on; the second pass accepts each glyph once the pages
// and their size are known. Thus the order of lines in the file does not matter.
std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& name, std::string_view text) {
    // Every way of giving up ends here, with one warning that also carries the faults noted so
    // far, and a null font.
    auto unusable = [&](const std::string& reason, const Problems& problems) {
        std::string message = "font " + name + " cannot be used: " + reason;
        if (problems.count > 0) {
            message += "; also " + problems.summary();
        }
        Log::warn(message + "; labels with it show nothing");
        return std::shared_ptr<BitmapFont>();
    };
    Problems problems;
    // The binary format begins with these three letters. substr clamps, so a shorter text simply
    // does not match.
    if (text.substr(0, 3) == "BMF") {
        return unusable("it is a binary BMFont file; only the text format is read", problems);
    }

    auto font = std::make_shared<BitmapFont>();
    font->name_ = name;
    std::filesystem::path folder = std::filesystem::path(name).parent_path();
    // Unset until a common line has been read without a fault, which also makes it the test for a
    // second one.
    std::optional<int> lineHeight;
    // Stays -1 when no base is given, as 0 is a valid base. A scaleW or scaleH left at 0 turns off
    // the bounds check in that direction.
    int base = -1;
    int scaleW = 0;
    int scaleH = 0;
    std::vector<std::string> pages;
    std::vector<PendingGlyph> glyphs;

    Line line;
    std::string reason;
    std::size_t lineNumber = 0;
    // The <= lets the loop see a last line without '\n'. At the end of the text start becomes
    // size() + 1, which stops it; a text that ends in '\n' yields one more empty line, skipped
    // below.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!splitLine(raw, line, reason)) {
            problems.add(lineNumber, reason);
            continue;
        }
        const std::string_view kind = line.kind;
        // Nothing from these lines is used, so the counts they state are not compared with the
        // lines that follow. They have still passed splitLine(), so a malformed one is a fault.
        if (kind.empty() || kind == "info" || kind == "chars" || kind == "kernings") {
            continue;
        }
        if (kind == "common") {
            int height = 0;
            if (lineHeight) {
                problems.add(lineNumber, "a second common line");
            } else if (!readNumber(line, "lineHeight", 1, kMaxMeasure, true, height, reason) ||
                       !readNumber(line, "base", 0, kMaxMeasure, false, base, reason) ||
                       !readNumber(line, "scaleW", 1, kMaxMeasure, false, scaleW, reason) ||
                       !readNumber(line, "scaleH", 1, kMaxMeasure, false, scaleH, reason)) {
                problems.add(lineNumber, reason);
            } else {
                lineHeight = height;
            }
        } else if (kind == "page") {
            int id = 0;
            const Field* file = line.find("file");
            if (!readNumber(line, "id", 0, kMaxPages - 1, true, id, reason)) {
                problems.add(lineNumber, reason);
            } else if (file == nullptr || file->value.empty()) {
                problems.add(lineNumber, "page without file");
            } else if (!isInsideFolder(file->value)) {
                problems.add(lineNumber, "page file '" + printable(file->value) +
                                             "' is outside the font's folder");
            } else if (static_cast<std::size_t>(id) < pages.size() && !pages[id].empty()) {
                problems.add(lineNumber, "a second page " + std::to_string(id));
            } else {
                // Ids may come in any order and with gaps: ids 0 and 2 alone give three entries,
                // with entry 1 left empty.
                if (pages.size() <= static_cast<std::size_t>(id)) {
                    pages.resize(id + 1);
                }
                // Turns the name into an asset name: page "a_0.png" of font "fonts/a.fnt" becomes
                // "fonts/a_0.png", with forward slashes on every platform.
                pages[id] = (folder / std::string(file->value)).lexically_normal().generic_string();
            }
        } else if (kind == "char") {
            int id = 0;
            Glyph g;
            // The chain stops at the first field that fails, so reason describes that one and the
            // half-filled glyph is dropped. Offsets and page may be absent and then stay 0.
            if (readNumber(line, "id", 0, kMaxCode, true, id, reason) &&
                readNumber(line, "x", 0, kMaxMeasure, true, g.x, reason) &&
                readNumber(line, "y", 0, kMaxMeasure, true, g.y, reason) &&
                readNumber(line, "width", 0, kMaxMeasure, true, g.width, reason) &&
                readNumber(line, "height", 0, kMaxMeasure, true, g.height, reason) &&
                readNumber(line, "xoffset", -kMaxMeasure, kMaxMeasure, false, g.xOffset, reason) &&
                readNumber(line, "yoffset", -kMaxMeasure, kMaxMeasure, false, g.yOffset, reason) &&
                readNumber(line, "xadvance", -kMaxMeasure, kMaxMeasure, true, g.xAdvance, reason) &&
                readNumber(line, "page", 0, kMaxPages - 1, false, g.page, reason)) {
                glyphs.push_back({lineNumber, static_cast<char32_t>(id), g});
            } else {
                problems.add(lineNumber, reason);
            }
        } else if (kind == "kerning") {
            int first = 0;
            int second = 0;
            int amount = 0;
            if (readNumber(line, "first", 0, kMaxCode, true, first, reason) &&
                readNumber(line, "second", 0, kMaxCode, true, second, reason) &&
                readNumber(line, "amount", -kMaxMeasure, kMaxMeasure, true, amount, reason)) {
                // emplace keeps the first amount when a pair is listed twice. Whether the font has
                // glyphs for the two characters is not checked.
                font->kerning_.emplace(
                    pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second)), amount);
            } else {
                problems.add(lineNumber, reason);
            }
        } else {
            problems.add(lineNumber, "unknown line kind '" + printable(kind) + "'");
        }
    }

    // Tested only after the loop, so the warning can also name the fault that spoiled a common or
    // page line.
    if (!lineHeight) {
        return unusable("no common line with a lineHeight", problems);
    }
    if (pages.empty()) {
        return unusable("no page line", problems);
    }
    for (const PendingGlyph& pending : glyphs) {
        const Glyph& g = pending.glyph;
        // The size test must come first, as it guards the index. A page id is never negative here,
        // because readNumber held it to 0 or more.
        if (static_cast<std::size_t>(g.page) >= pages.size() || pages[g.page].empty()) {
            problems.add(pending.lineNumber, "char " + std::to_string(pending.code) +
                                                 " is on page " + std::to_string(g.page) +
                                                 ", which no page line declares");
        } else if ((scaleW > 0 && g.x + g.width > scaleW) ||
                   (scaleH > 0 && g.y + g.height > scaleH)) {
            problems.add(pending.lineNumber,
                         "char " + std::to_string(pending.code) + " lies outside its page (" +
                             std::to_string(scaleW) + " x " + std::to_string(scaleH) + ")");
        } else if (!font->glyphs_.emplace(pending.code, g).second) {
            problems.add(pending.lineNumber, "a second char " + std::to_string(pending.code));
        }
    }
    if (font->glyphs_.empty()) {
        return unusable("no usable char line", problems);
    }
    if (problems.count > 0) {
        Log::warn("font " + name + ": " + problems.summary() +
                  "; those lines are left out, the rest of the font is used");
        // Keeps glyphForDrawing() quiet from now on, since a missing character may well come from
        // a line already reported.
        font->faultsReported_ = true;
    }
    font->lineHeight_ = *lineHeight;
    // Without a base the whole line height is used, as if the baseline lay at the bottom of the
    // line.
    font->base_ = base >= 0 ? base : *lineHeight;
    font->pages_ = std::move(pages);
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& name) {
    const std::string path = Assets::resolve(name);
    std::error_code error;
    // The overload with an error code makes a missing file a warning here instead of an exception.
    std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) {
        Log::warn("cannot read font " + name + " (" + path + "): " + error.message() +
                  "; labels with it show nothing");
        return nullptr;
    }
    if (bytes > kMaxFileBytes) {
        Log::warn("font " + name + " cannot be used: the file is " + std::to_string(bytes) +
                  " bytes, more than a text font needs; labels with it show nothing");
        return nullptr;
    }
    // C's file calls: C++ streams would cost the browser build their locale machinery.
    std::string text(static_cast<std::size_t>(bytes), '\0');
    std::FILE* in = std::fopen(path.c_str(), "rb");
    // Binary mode keeps the byte count equal to the file size, so a short read means failure. An
    // empty file reads as a success, and parse() then rejects it for want of a common line.
    bool read = in != nullptr && std::fread(text.data(), 1, text.size(), in) == text.size();
    if (in != nullptr) {
        std::fclose(in);
    }
    if (!read) {
        Log::warn("cannot read font " + name + " (" + path + "); labels with it show nothing");
        return nullptr;
    }
    std::shared_ptr<BitmapFont> font = parse(name, text);
    // parse() has already warned, so nothing is logged again.
    if (font == nullptr) {
        return nullptr;
    }
    std::string missing;
    for (std::string& page : font->pages_) {
        // Any error from the lookup also yields false and so counts as missing. Gaps between page
        // ids are skipped, as no picture was promised for them.
        if (!page.empty() && !std::filesystem::is_regular_file(Assets::resolve(page), error)) {
            missing += (missing.empty() ? "" : ", ") + page;
            // Only the name is emptied: the entry stays so that later page ids keep their place,
            // and the glyphs stay in the map, so text using them still takes up its room.
            page.clear();
        }
    }
    if (!missing.empty()) {
        Log::warn("font " + name + ": page picture " + missing +
                  " is missing; the glyphs on it are left out");
        font->faultsReported_ = true;
    }
    return font;
}

} // namespace engine
