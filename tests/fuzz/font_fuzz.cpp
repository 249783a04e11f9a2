// The bitmap-font parser on any text: it must never crash, read out of bounds or overflow,
// and what it hands back must answer every question a label asks of it.
#include "platform/Log.h"
#include "platform/widgets/BitmapFont.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setSink([](engine::Log::Priority, const std::string&, const std::string&) {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto font = engine::BitmapFont::parse("fonts/fuzz.fnt", text);
    if (font == nullptr) {
        return 0;
    }
    long sum = font->lineHeight() + font->base() + static_cast<long>(font->glyphCount());
    for (std::size_t page = 0; page < font->pageCount(); ++page) {
        sum += static_cast<long>(font->pagePicture(page).size());
    }
    for (char32_t code : {U'0', U'9', U'-', U' ', U'\0', U'\xffff', char32_t{0x10ffff}}) {
        if (const auto* glyph = font->glyphForDrawing(code)) {
            sum += glyph->x + glyph->width + glyph->xAdvance + glyph->page;
        }
        sum += font->kerning(code, U'1');
    }
    return sum == 42 ? 0 : 0;
}
