// Laying out a label's UTF-8 text with the font's glyphs and kerning, and drawing it.

#include "platform/widgets/BitmapLabel.h"

#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/TextureCache.h"
#include "platform/widgets/BitmapFont.h"
#include "platform/widgets/FontCache.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Turns a label's text into positioned quads when the text is set, so that drawing only has to
// walk a finished list. init() fetches the shared font and one texture per page id, then layout()
// decodes the text code point by code point, moves a pen in whole pixels and fills quads_ and the
// content size. draw() matches each quad to its texture by page id. The font must be in place
// before layout() runs, and a change of text needs a new layout.
constexpr char32_t kReplacement = 0xFFFD;

// The next code point of UTF-8 text at i, advancing i; a malformed sequence gives U+FFFD and
// skips one byte.
char32_t nextCodePoint(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    // The leading bits of the first byte give the length. 0 stands for a byte that cannot start a
    // sequence, such as a stray continuation byte.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    if (length == 1) {
        ++i;
        return lead;
    }
    // Keeps the payload bits of the lead byte, and the loop adds six per further byte: E2 82 AC
    // gives 0x2, then 0x82, then 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read afresh
            // and may start a character of its own.
            ++i;
            return kReplacement;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Moves on before the value is judged, so an overlong form, a surrogate or a code past
    // U+10FFFF gives one U+FFFD for the whole sequence.
    i += length;
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return kReplacement;
    }
    return code;
}

} // namespace

bool BitmapLabel::init(const std::string& text, const std::string& fontFile) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    fontFile_ = fontFile;
    font_ = FontCache::instance().get(fontFile);
    if (font_ != nullptr) {
        for (std::size_t page = 0; page < font_->pageCount(); ++page) {
            const std::string& picture = font_->pagePicture(page);
            // Unusable pages get a null entry so that the index stays equal to the page id.
            pages_.emplace_back(picture.empty() ? nullptr
                                                : Engine::instance().textures().get(picture));
        }
    }
    text_ = text;
    // Called directly, not through setString(), which would return early for an empty text and
    // leave the content size unset.
    layout();
    return true;
}

void BitmapLabel::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    layout();
}

void BitmapLabel::layout() {
    quads_.clear();
    if (font_ == nullptr) {
        setContentSize({});
        return;
    }
    const float lineHeight = static_cast<float>(font_->lineHeight());
    int pen = 0;
    int rightEdge = 0;
    char32_t previous = 0;
    bool hasPrevious = false;
    for (std::size_t i = 0; i < text_.size();) {
        char32_t code = nextCodePoint(text_, i);
        const BitmapFont::Glyph* glyph = font_->glyphForDrawing(code);
        if (glyph == nullptr) {
            hasPrevious = false;
            continue;
        }
        if (hasPrevious) {
            pen += font_->kerning(previous, code);
        }
        const int left = pen + glyph->xOffset;
        if (glyph->width > 0 && glyph->height > 0) {
            // Flips the file's downward y: with lineHeight 48, yOffset 10 and height 30 the bottom
            // lies at 8.
            const float bottom = lineHeight - static_cast<float>(glyph->yOffset + glyph->height);
            quads_.push_back(
                {static_cast<std::size_t>(glyph->page), glyph->x, glyph->y, glyph->width,
                 glyph->height,
                 Rect{{static_cast<float>(left), bottom},
                      {static_cast<float>(glyph->width), static_cast<float>(glyph->height)}}});
        }
        // Overwritten by each glyph, so after the loop it belongs to the last one.
        rightEdge = left + glyph->width;
        pen += glyph->xAdvance;
        previous = code;
        hasPrevious = true;
    }
    // The 0 guards against negative advances or offsets that leave both values below the start.
    const int width = std::max({pen, rightEdge, 0});
    setContentSize({static_cast<float>(width), lineHeight});
}

void BitmapLabel::draw(Renderer& renderer, const Transform& world, float opacity) {
    for (const GlyphQuad& quad : quads_) {
        Texture* page = quad.page < pages_.size() ? pages_[quad.page].get() : nullptr;
        if (page != nullptr) {
            renderer.drawTextureRegion(*page, quad.srcX, quad.srcY, quad.srcW, quad.srcH, world,
                                       quad.local, getColor(), opacity);
        }
    }
}

void BitmapLabel::describeExtra(nlohmann::json& out) const {
    Node::describeExtra(out);
    out["text"] = text_;
}

} // namespace engine
