// Bitmap text: glyph layout from the font, drawing, missing characters and bad fonts.

#include "platform/widgets/BitmapLabel.h"

#include "platform/widgets/BitmapFont.h"
#include "platform/widgets/FontCache.h"
#include "support/EngineFixture.h"
#include "support/ScreenPixels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {

using engine::BitmapFont;
using engine::BitmapLabel;
using engine::Color3;
using engine::Rect;
using engine::Vec2;

// tests/data/fonts/tiny.fnt: lineHeight 20; glyphs (x offset, y offset, size, advance):
//   '0' 1,4 8x12 10   '1' 3,4 4x12 10   '-' 1,9 6x2 8   ' ' advance 5
//   'A' 0,2 12x14 11  'V' 0,2 13x14 11 (reaches 2 past its advance)   'B' 1,2 10x14 12 on page 1
//   kerning A,V -2 and V,A -1
constexpr const char* kFont = "fonts/tiny.fnt";

// Each test lays out or parses text against the fonts in the test data folder and then compares
// quads, sizes, pixels or the warnings logged. The font cache is one shared instance that outlives
// a test, so it is emptied on both sides. A font left from an earlier test would otherwise be
// handed out again with its once-only warnings already used up, and the warning counts below would
// depend on the order of the tests.
class BitmapLabelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Comes after the base SetUp so that this root is the one in force when a label looks up
        // its font.
        engine::Assets::setRoot(COOPDASH_TEST_DATA);
        engine::FontCache::instance().clear();
    }
    void TearDown() override {
        engine::FontCache::instance().clear();
        EngineTest::TearDown();
    }

    // The colour of one screen pixel (top-left origin) of a fresh screenshot.
    Color3 pixelAt(int x, int y) { return ScreenPixels::grab(*backend).at(x, y); }
};

// Read in binary so the parser sees the bytes as they lie on disk. A file that cannot be opened
// gives an empty string, not an error, so the caller checks the size.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A glyph's rectangle in the label's own points, measured from its bottom-left corner. The font
// counts y offsets down from the top of the line, so bottom = lineHeight - yoffset - height: for
// '0' that is 20 - 4 - 12 = 4, and for '-' it is 20 - 9 - 2 = 9.
struct Box {
    float left, bottom, width, height;
};

// The height is left out because it is the font's line height, 20, in each case, even for the
// empty text.
struct LayoutCase {
    const char* text;
    std::vector<Box> quads;
    float width;
};

TEST_F(BitmapLabelTest, LaysOutGlyphsWithOffsetsAdvancesAndKerning) {
    // A glyph's left edge is the pen plus its x offset, and the pen then moves by the advance. In
    // "10" the '1' stands at 0 + 3 and the '0' at 10 + 1 = 11. In "AV" the kerning puts V at 11 -
    // 2 = 9. The width is the larger of the final pen and the furthest right edge: V ends at 9 +
    // 13 = 22 while the pen stops at 20.
    const LayoutCase cases[] = {
        {"0", {{1, 4, 8, 12}}, 10},
        {"10", {{3, 4, 4, 12}, {11, 4, 8, 12}}, 20},
        {"-1", {{1, 9, 6, 2}, {11, 4, 4, 12}}, 18},
        // Kerning pulls each pair together; the last glyph's right edge (22) reaches past the pen.
        {"AV", {{0, 4, 12, 14}, {9, 4, 13, 14}}, 22},
        {"VA", {{0, 4, 13, 14}, {10, 4, 12, 14}}, 22},
        // A space advances without a quad and ends the kerning pair.
        {"A V", {{0, 4, 12, 14}, {16, 4, 13, 14}}, 29},
        {"0 ", {{1, 4, 8, 12}}, 15},
        {"", {}, 0},
    };
    runScene();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        BitmapLabel* label = BitmapLabel::create(c.text, kFont);
        ASSERT_NE(label, nullptr);
        const auto& quads = label->glyphQuads();
        // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(quads.size(), c.quads.size());
        for (std::size_t i = 0; i < quads.size(); ++i) {
            // Exact comparison of floats is fine here: the positions are sums of small whole
            // numbers, which a float holds without rounding.
            EXPECT_EQ(quads[i].local.origin.x, c.quads[i].left) << "glyph " << i;
            EXPECT_EQ(quads[i].local.origin.y, c.quads[i].bottom) << "glyph " << i;
            EXPECT_EQ(quads[i].local.size.width, c.quads[i].width) << "glyph " << i;
            EXPECT_EQ(quads[i].local.size.height, c.quads[i].height) << "glyph " << i;
        }
        EXPECT_EQ(label->getContentSize(), (engine::Size{c.width, 20}));
    }
    EXPECT_EQ(warningsContaining(""), 0);
}

TEST_F(BitmapLabelTest, TakesEachGlyphFromItsPage) {
    runScene();
    BitmapLabel* label = BitmapLabel::create("B1", kFont);
    const auto& quads = label->glyphQuads();
    ASSERT_EQ(quads.size(), 2u);
    // One label can draw from several pictures, so a quad carries its page along with its source
    // rectangle. Here B comes from page 1 and '1' from page 0.
    EXPECT_EQ(quads[0].page, 1u);
    EXPECT_EQ((std::vector<int>{quads[0].srcX, quads[0].srcY, quads[0].srcW, quads[0].srcH}),
              (std::vector<int>{0, 0, 10, 14}));
    EXPECT_EQ(quads[1].page, 0u);
    EXPECT_EQ((std::vector<int>{quads[1].srcX, quads[1].srcY, quads[1].srcW, quads[1].srcH}),
              (std::vector<int>{8, 0, 4, 12}));
}

TEST_F(BitmapLabelTest, CentresTheTextOnItsPositionAndScalesAroundIt) {
    runScene();
    BitmapLabel* label = BitmapLabel::create("10", kFont); // 20 x 20
    label->setPosition(100, 200);
    label->setScale(2);
    // The 20 x 20 label doubles to 40 x 40 around its centre at (100, 200), which puts the corner
    // at 100 - 20 = 80 and 200 - 20 = 180.
    Rect box = label->getBoundingBox();
    EXPECT_EQ(box.origin, (Vec2{80, 180}));
    EXPECT_EQ(box.size, (engine::Size{40, 40}));
    // The '1' quad starts 3 across and 4 up in the label: twice that from the box's corner.
    EXPECT_EQ(label->convertToWorldSpace(label->glyphQuads()[0].local.origin), (Vec2{86, 188}));
}

TEST_F(BitmapLabelTest, DrawsGlyphsWhereTheyAreLaidOutWithTintOpacityAndVisibility) {
    // "1" at (50, 50): its box runs from x 45, y 40; the glyph's bar fills page columns 9-10,
    // which land on x 49-51 and y 44-56 (screen rows 424-436).
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*setUp)(BitmapLabel*);
        // The colour expected on the bar. Black is the bare background, which is what a hidden or
        // fully transparent label leaves.
        Color3 onBar;
    };
    const Case cases[] = {
        {"plain", [](BitmapLabel*) {}, {255, 255, 255}},
        {"tinted",
         [](BitmapLabel* l) {
             l->setColor({255, 0, 0});
         },
         {255, 0, 0}},
        {"transparent", [](BitmapLabel* l) { l->setOpacity(0); }, {0, 0, 0}},
        {"hidden", [](BitmapLabel* l) { l->setVisible(false); }, {0, 0, 0}},
    };
    engine::Scene* scene = runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapLabel* label = BitmapLabel::create("1", kFont);
        label->setPosition(50, 50);
        c.setUp(label);
        scene->addChild(label);
        frames(1);
        // The first point lies on the bar. The second is inside the label's box but left of the
        // quad, which starts at x 45 + 3 = 48. The third is above the bar's top row, 424. Together
        // they catch a glyph that is shifted or stretched over its box.
        EXPECT_EQ(pixelAt(50, 430), c.onBar);
        EXPECT_EQ(pixelAt(47, 430), (Color3{0, 0, 0}));
        EXPECT_EQ(pixelAt(50, 420), (Color3{0, 0, 0}));
        // The cases share one scene and one position, so a label left behind would show through in
        // the transparent and hidden cases.
        label->removeFromParent();
    }
}

TEST_F(BitmapLabelTest, SetTextLaysOutAgainAndShowsInTheInspector) {
    runScene();
    BitmapLabel* label = BitmapLabel::create("0", kFont);
    // The old quads are replaced, not added to. '-' advances 8 and '1' advances 10, so '0' starts
    // at 18 + 1 = 19 and the width is 28.
    label->setText("-10");
    EXPECT_EQ(label->getString(), "-10");
    ASSERT_EQ(label->glyphQuads().size(), 3u);
    EXPECT_EQ(label->glyphQuads()[2].local.origin.x, 19);
    EXPECT_EQ(label->getContentSize().width, 28);
    nlohmann::json described = label->describe();
    EXPECT_EQ(described["class"], "BitmapLabel");
    EXPECT_EQ(described["text"], "-10");
    EXPECT_EQ(described["size"], nlohmann::json::array({28, 20}));

    // setString has to lay out again just as setText does; changing the string alone would leave
    // three quads.
    label->setString("1");
    EXPECT_EQ(label->glyphQuads().size(), 1u);
    EXPECT_EQ(label->getContentSize().width, 10);
}

TEST_F(BitmapLabelTest, LeavesOutCharactersTheFontLacksWarningOncePerCharacter) {
    runScene();
    BitmapLabel* label = BitmapLabel::create("AxV", kFont);
    // x is left out without advancing and breaks the A-V kerning.
    ASSERT_EQ(label->glyphQuads().size(), 2u);
    // A's advance is 11. With the pair intact V would stand at 9.
    EXPECT_EQ(label->glyphQuads()[1].local.origin.x, 11);
    // Neither more of the same character nor a second label on the same font adds a warning: the
    // two in all are one for x and one for é.
    label->setText("xx1x");
    BitmapLabel::create("x\xC3\xA9", kFont); // and an é
    EXPECT_EQ(label->glyphQuads().size(), 1u);
    EXPECT_EQ(warningsContaining("no glyph for 'x'"), 1);
    EXPECT_EQ(warningsContaining("U+00E9"), 1);
    EXPECT_EQ(warningsContaining(kFont), 2);
}

TEST_F(BitmapLabelTest, MalformedUtf8IsReportedAsAMissingCharacter) {
    runScene();
    // FF can never start a character, C3 lacks its continuation byte, and E2 82 is cut off by the
    // end of the text. All three count as U+FFFD and share one warning. The '(' after C3 is not
    // swallowed with it: it is read as a character of its own, which the font lacks.
    BitmapLabel* label = BitmapLabel::create("1\xFF\xC3(0\xE2\x82", kFont);
    EXPECT_EQ(label->glyphQuads().size(), 2u); // the 1 and the 0
    EXPECT_EQ(warningsContaining("U+FFFD"), 1);
    EXPECT_EQ(warningsContaining("'('"), 1);
}

TEST_F(BitmapLabelTest, AFontThatCannotBeReadIsReportedOnceAndItsLabelsShowNothing) {
    engine::Scene* scene = runScene();
    for (int i = 0; i < 2; ++i) {
        BitmapLabel* label = BitmapLabel::create("12", "fonts/absent.fnt");
        // A label is still made, so callers need no null check. It has no line height to show,
        // hence a size of 0 x 0 and not 0 x 20.
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->glyphQuads().empty());
        EXPECT_EQ(label->getContentSize(), (engine::Size{0, 0}));
        label->setText("3");
        scene->addChild(label);
    }
    frames(2);
    std::string error;
    // Named for this process: another user's run may have left a file of its own in /tmp.
    const std::string shot =
        testing::TempDir() + "coopdash-nofont-" + std::to_string(::getpid()) + ".png";
    // Taking a picture makes the backend draw the scene with the fontless labels in it.
    EXPECT_TRUE(backend->screenshot(shot, error)) << error;
    std::remove(shot.c_str());
    EXPECT_EQ(warningsContaining("fonts/absent.fnt"), 1);
}

TEST_F(BitmapLabelTest, AMissingPagePictureIsReportedOnceAndItsGlyphsAreNotDrawn) {
    engine::Scene* scene = runScene();
    for (int i = 0; i < 2; ++i) {
        BitmapLabel* label = BitmapLabel::create("0", "fonts/nopage.fnt");
        label->setPosition(50, 50);
        scene->addChild(label);
        EXPECT_EQ(label->glyphQuads().size(), 1u); // laid out all the same
    }
    frames(1);
    // The '0' would cover x 46 to 54 and rows 424 to 436, so this point is inside its quad.
    EXPECT_EQ(pixelAt(48, 430), (Color3{0, 0, 0}));
    EXPECT_EQ(warningsContaining("absent_0.png"), 1);
    EXPECT_EQ(warningsContaining(""), 1); // and the texture cache was not asked for it
}

TEST_F(BitmapLabelTest, TheGamesFontHasEveryCharacterTheGameShows) {
    engine::Assets::setRoot(COOPDASH_SOURCE_ASSETS);
    runScene();
    BitmapLabel* label = BitmapLabel::create("-0123456789", "fonts/futura-48.fnt");
    // Eleven characters give eleven quads only if the font has them all, since a missing one is
    // left out.
    EXPECT_EQ(label->glyphQuads().size(), 11u);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(warningsContaining(""), 0);
}

struct ParseCase {
    const char* what;
    std::string text;
    // Above 0 it is the number of glyphs that must survive the fault.
    std::size_t glyphs;  // 0: the font is unusable
    const char* warning; // part of the one warning, or null for none
};

const std::string kHead = "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1\n"
                          "page id=0 file=\"p.png\"\n";
const std::string kGlyph = "char id=48 x=0 y=0 width=8 height=12 xoffset=1 yoffset=4 xadvance=10\n";

TEST_F(BitmapLabelTest, ParserReportsEachBrokenFileInOneWarningAndKeepsWhatItCan) {
    // A bad line is dropped and the rest kept; the font is refused when no line height, page or
    // glyph remains. The id 1114112 is one past the last Unicode code point, 1114111. The two
    // binary texts state their length because they contain zero bytes, where a plain literal would
    // end. The rejected absolute path leaves its char without a page, which is the "1 more" in
    // that warning.
    const ParseCase cases[] = {
        {"well formed", kHead + kGlyph, 1, nullptr},
        {"CRLF line ends", "common lineHeight=20\r\npage id=0 file=\"p.png\"\r\n" + kGlyph, 1,
         nullptr},
        {"empty", "", 0, "no common line"},
        {"no common line", "page id=0 file=\"p.png\"\n" + kGlyph, 0, "no common line"},
        {"zero line height", "common lineHeight=0\npage id=0 file=\"p.png\"\n" + kGlyph, 0,
         "lineHeight=0 is out of range"},
        {"no page", "common lineHeight=20\n" + kGlyph, 0, "no page line"},
        {"no glyphs", kHead, 0, "no usable char line"},
        {"cut inside a char", kHead + kGlyph + "char id=49 x=8 y=0 wid", 1, "'wid' has no value"},
        {"cut after a key", kHead + kGlyph + "char id=49 x=", 1, "'x' has no value"},
        {"cut inside a string", "common lineHeight=20\npage id=0 file=\"p.pn", 0,
         "string of 'file' is not closed"},
        {"negative size", kHead + kGlyph + "char id=49 x=0 y=0 width=-4 height=2 xadvance=3\n", 1,
         "width=-4 is out of range"},
        {"huge id",
         kHead + kGlyph + "char id=99999999999999999999 x=0 y=0 width=1 height=1 xadvance=1\n", 1,
         "is out of range"},
        {"id beyond Unicode",
         kHead + kGlyph + "char id=1114112 x=0 y=0 width=1 height=1 xadvance=1\n", 1,
         "id=1114112 is out of range"},
        {"huge advance", kHead + kGlyph + "char id=49 x=0 y=0 width=1 height=1 xadvance=70000\n", 1,
         "xadvance=70000 is out of range"},
        {"not a number", kHead + kGlyph + "char id=49 x=1e3 y=0 width=1 height=1 xadvance=1\n", 1,
         "x=1e3 is not a whole number"},
        {"missing field", kHead + kGlyph + "char id=49 x=0 y=0 width=1 height=1\n", 1,
         "char without xadvance"},
        {"undeclared page",
         kHead + kGlyph + "char id=49 x=0 y=0 width=1 height=1 xadvance=1 page=3\n", 1,
         "page 3, which no page line declares"},
        {"outside its page", kHead + kGlyph + "char id=49 x=60 y=0 width=8 height=1 xadvance=1\n",
         1, "outside its page"},
        {"second glyph for an id", kHead + kGlyph + kGlyph, 1, "a second char 48"},
        {"second page 0", kHead + "page id=0 file=\"q.png\"\n" + kGlyph, 1, "a second page 0"},
        {"page above its folder", kHead + "page id=1 file=\"../../etc/passwd\"\n" + kGlyph, 1,
         "page file '../../etc/passwd' is outside the font's folder"},
        {"page by absolute path",
         kHead + "page id=1 file=\"/etc/passwd\"\n" + kGlyph +
             "char id=49 x=0 y=0 width=1 height=1 xadvance=1 page=1\n",
         1, "'/etc/passwd' is outside the font's folder (and 1 more)"},
        {"broken kerning", kHead + kGlyph + "kerning first=48 second=49\n", 1,
         "kerning without amount"},
        {"unknown line", kHead + kGlyph + "glyph id=3\n", 1, "unknown line kind 'glyph'"},
        {"garbled bytes", std::string("\x01\xFF\x00=\x7F\n\xFE\xFE", 8), 0, "line 1"},
        {"binary BMFont", std::string("BMF\x03\x01\x00\x00\x00", 8), 0, "binary BMFont"},
        {"several faults", kHead + "x\ny\n" + kGlyph + "z\n", 1,
         "line 3: unknown line kind 'x' (and 2 more)"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is shared by the cases, so the counts below hold only if each starts from an
        // empty one.
        logged().clear();
        auto font = BitmapFont::parse("fonts/t.fnt", c.text);
        EXPECT_EQ(font != nullptr, c.glyphs > 0);
        if (font != nullptr) {
            EXPECT_EQ(font->glyphCount(), c.glyphs);
            EXPECT_EQ(font->lineHeight(), 20);
            // The picture's path is joined to the font's folder. In the "second page 0" case this
            // also shows that the first declaration stands, not q.png.
            EXPECT_EQ(font->pagePicture(0), "fonts/p.png");
        }
        if (c.warning == nullptr) {
            EXPECT_EQ(warningsContaining(""), 0);
        } else {
            // Several faults in a file still make one warning: it tells the first and counts the
            // others.
            EXPECT_EQ(warningsContaining(""), 1);
            EXPECT_EQ(warningsContaining(c.warning), 1)
                << (logged().empty() ? "" : logged()[0].text);
            EXPECT_EQ(warningsContaining("fonts/t.fnt"), 1);
        }
    }
}

TEST_F(BitmapLabelTest, ParserSurvivesTheFixtureCutAtEveryByte) {
    const std::string text = readFile(std::string(COOPDASH_TEST_DATA) + "/" + kFont);
    // Catches a fixture that could not be read, which would come back empty and make the loop
    // below prove nothing.
    ASSERT_GT(text.size(), 500u);
    std::size_t usable = 0;
    for (std::size_t length = 0; length <= text.size(); ++length) {
        logged().clear();
        // The cut is a view into the whole text, so no terminator follows it: the parser has to
        // stop at the given length. Both ends are tried, nothing at all and the complete file.
        auto font = BitmapFont::parse(kFont, std::string_view(text).substr(0, length));
        usable += font != nullptr ? 1 : 0;
        ASSERT_LE(warningsContaining(""), 1) << "cut at " << length;
        if (font != nullptr) {
            ASSERT_EQ(font->lineHeight(), 20);
            // The fixture has seven glyphs: 0, 1, -, space, A, V and B. A cut may lose some but
            // must not invent any.
            ASSERT_LE(font->glyphCount(), 7u);
        }
    }
    // Without this the checks inside the loop would pass even if the parser refused each cut.
    EXPECT_GT(usable, 0u);
    logged().clear();
    EXPECT_EQ(BitmapFont::parse(kFont, text)->glyphCount(), 7u);
    EXPECT_EQ(warningsContaining(""), 0);
}

} // namespace
