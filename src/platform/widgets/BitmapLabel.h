// One line of text drawn glyph by glyph from a bitmap font.

#pragma once

#include "platform/Node.h"
#include "platform/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class BitmapFont;

// One line of text drawn glyph by glyph from a bitmap font, centred on its position.
//
// Layout, in points (one point per page pixel), y upward from the bottom of the line: the pen
// starts at x = 0 and each glyph, after its kerning with the one before, sits at
// pen + xOffset, its top yOffset below the top of the line (lineHeight); the pen then moves by
// xAdvance. The content size is (width, lineHeight), where width is the pen's final x, or the
// last glyph's right edge where that reaches further. Characters the font lacks are left out
// (each reported once per font) and break kerning. A label whose font cannot be used shows
// nothing and has size 0.
class BitmapLabel : public Node {
public:
    // One glyph as it is drawn: its rectangle on page `page` (pixels, top-left origin) and
    // where it lands in the label's local space.
    struct GlyphQuad {
        std::size_t page = 0;
        int srcX = 0;
        int srcY = 0;
        int srcW = 0;
        int srcH = 0;
        Rect local;
    };

    // fontFile: the asset name of a text BMFont file ("fonts/futura-48.fnt").
    static BitmapLabel* create(const std::string& text, const std::string& fontFile) {
        return createObject<BitmapLabel>(text, fontFile);
    }
    bool init(const std::string& text, const std::string& fontFile);

    const char* className() const override { return "BitmapLabel"; }

    // Text as UTF-8. Lays the glyphs out again only when the text changes.
    void setString(const std::string& text);
    void setText(const std::string& text) { setString(text); }
    const std::string& getString() const { return text_; }
    const std::string& fontFile() const { return fontFile_; }
    // Glyphs with an empty rectangle (a space) have no quad.
    const std::vector<GlyphQuad>& glyphQuads() const { return quads_; }

    void draw(Renderer& renderer, const Transform& world, float opacity) override;
    void describeExtra(nlohmann::json& out) const override;

private:
    void layout();

    std::string text_;
    std::string fontFile_;
    std::shared_ptr<const BitmapFont> font_;
    std::vector<RefPtr<Texture>> pages_; // by page id; null: not drawn
    std::vector<GlyphQuad> quads_;
};

} // namespace engine
