// A bitmap font read from a text BMFont file: glyphs on page pictures, advances and kerning.

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// A bitmap font in the text BMFont format (.fnt): glyph rectangles on one or more page
// pictures, where each glyph sits relative to the pen and how far it moves the pen, plus
// kerning between pairs of characters. All measures are pixels of the page pictures, which a
// label draws as points. The file's y axis runs downward: yOffset is measured from the top of
// the line to the top of the glyph.
//
// A font is read whole and checked: lines it cannot use (a missing or out-of-range number, an
// unterminated string, a glyph outside its page) are left out and reported together in one
// warning; a font without a usable line height, page or glyph is unusable.
class BitmapFont {
public:
    struct Glyph {
        int x = 0; // the glyph's rectangle on its page: top-left corner and size, in pixels
        int y = 0;
        int width = 0;
        int height = 0;
        int xOffset = 0; // from the pen to the rectangle's left edge
        int yOffset = 0; // from the top of the line to the rectangle's top edge
        int xAdvance = 0;
        int page = 0;
    };

    // Reads the font file of that asset name and checks that its page pictures exist. Pages
    // are named relative to the font's folder and must lie inside it (a page outside is a
    // fault of the font). Warns once about each fault found; null when the font cannot be
    // used at all.
    static std::shared_ptr<BitmapFont> load(const std::string& name);
    // Reads a font from the text of a .fnt file; name is the file's asset name. Checks the text
    // only, not the page pictures.
    static std::shared_ptr<BitmapFont> parse(const std::string& name, std::string_view text);

    const std::string& name() const { return name_; }
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }

    // Page ids run from 0 to pageCount() - 1. A page's picture is empty when the file declared
    // no such page, or when the picture was found missing: its glyphs are not drawn.
    std::size_t pageCount() const { return pages_.size(); }
    const std::string& pagePicture(std::size_t page) const;

    std::size_t glyphCount() const { return glyphs_.size(); }
    // The glyph of a character, or null when the font lacks it.
    const Glyph* glyph(char32_t code) const;
    // As glyph(), and warns the first time the font is asked for a character it lacks; a font
    // whose reading already warned that parts of it are left out does not warn again for each.
    const Glyph* glyphForDrawing(char32_t code) const;
    // The pen adjustment between two characters (0 for pairs the font does not list).
    int kerning(char32_t first, char32_t second) const;

private:
    static std::uint64_t pairKey(char32_t first, char32_t second) {
        return (static_cast<std::uint64_t>(first) << 32) | second;
    }

    std::string name_;
    int lineHeight_ = 0;
    int base_ = 0;
    std::vector<std::string> pages_; // asset names by page id; empty: not usable
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<std::uint64_t, int> kerning_;
    mutable std::unordered_set<char32_t> reportedMissing_;
    bool faultsReported_ = false; // reading it warned that lines or pages are left out
};

} // namespace engine
