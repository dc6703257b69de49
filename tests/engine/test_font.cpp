// Bitmap-font labels: measured widths (advances plus kerning), glyph placement from the
// offsets, alignment, tint, and broken font files giving no label and one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/LabelBMFont.h"
#include "test_render_support.h"

namespace {

using engine::BMFont;
using engine::LabelBMFont;
using engine::Size;
using namespace media_test;

// Bitmap-font labels are checked against a tiny font whose numbers can be added up by hand. The
// fixture writes this description and a plain white 64 by 64 page picture, and the tests then
// create labels from it and look at their measured size, the rendered pixels or the logged error.
// Loaded fonts and failures are remembered between labels, so the fixture empties that cache
// around each test. The UTF-8 tests at the end call the decoder directly and need none of this.
const char* const kFnt =
    "info face=\"Test Sans\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\n"
    "common lineHeight=16 base=13 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"test.png\"\n"
    "chars count=4\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=11 page=0 chnl=15\n"
    "char id=86 x=16 y=0 width=10 height=12 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=233 x=32 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n"
    "kernings count=2\n"
    "kerning first=65 second=86 amount=-3\n"
    "kerning first=86 second=65 amount=-2\n";

class FontTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // The cache is static and would carry a font, or a remembered failure, over from another
        // test, so it is emptied before the files are written and again before the base fixture is
        // taken down.
        BMFont::purgeCache();
        // With a solid white page each glyph renders as a plain rectangle in the label's colour,
        // so a pixel is either the tint or the black background.
        writePng("fonts/test.png", solidImage(64, 64, kWhite));
        writeText("fonts/test.fnt", kFnt);
    }
    void TearDown() override {
        BMFont::purgeCache();
        MediaFixture::TearDown();
    }
};

// Kerning belongs to an ordered pair: A then V takes 3 off, V then A takes 2. "AVA" is therefore
// 11 - 3 + 10 - 2 + 11 = 27. An empty text is 0 wide but still one line high.
TEST_F(FontTest, WidthIsTheSumOfAdvancesPlusKerning) {
    struct Case {
        const char* text;
        float width;
        float height;
    };
    const Case cases[] = {
        {"", 0, 16},
        {"A", 11, 16},
        {"AV", 11 - 3 + 10, 16},
        {"AVA", 11 - 3 + 10 - 2 + 11, 16},
        {"VV", 20, 16},             // no pair listed: no kerning
        {"A V", 11 + 5 + 10, 16},   // the space breaks the pair
        {"A\xC3\xA9", 11 + 9, 16},  // UTF-8 e-acute
        {"AxV", 11 + 10, 16},       // a character the font lacks adds nothing and breaks the pair
        {"AV\nA", 18, 32},          // widest line, two line heights
    };
    // One label serves all the cases, so setString has to measure afresh each time and leave
    // nothing of the previous text behind.
    LabelBMFont* label = LabelBMFont::create("", "fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        label->setString(c.text);
        EXPECT_EQ(label->getContentSize(), (Size{c.width, c.height}));
        EXPECT_EQ(label->getString(), c.text);
    }
    EXPECT_FLOAT_EQ(label->getFont()->measureLine("AVA"), 27.f);
    engine::NodeInfo info;
    label->describe(info);
    EXPECT_EQ(info.text, "AV\nA");
}

TEST_F(FontTest, GlyphsSitAtTheirOffsetsFromThePenAndTheLineTop) {
    LabelBMFont* label = LabelBMFont::create("AV", "fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    // The default anchor is the middle; moving it to the corner makes (100, 100) the lower left of
    // the text box, so glyph edges can be read off directly.
    label->setAnchorPoint({0, 0});
    label->setPosition(100, 100);
    label->setColor({255, 0, 0});
    // y grows upwards while yoffset counts down from the line top. The line spans y 100 to 116, so
    // an offset of 2 puts the glyph's top at 114, and its height of 12 puts the bottom at 102.
    auto r = render(label);
    // A covers x 101..111, y 102..114; V starts at pen 11 - 3 = 8: x 108..118.
    EXPECT_EQ(r.pixelAtDesign(101.2f, 102.2f), kRed);
    EXPECT_EQ(r.pixelAtDesign(105, 113.5f), kRed);
    EXPECT_EQ(r.pixelAtDesign(105, 114.5f), kBlack);
    EXPECT_EQ(r.pixelAtDesign(105, 101.5f), kBlack);
    EXPECT_EQ(r.pixelAtDesign(100.5f, 108), kBlack);
    EXPECT_EQ(r.pixelAtDesign(117.5f, 108), kRed);
    EXPECT_EQ(r.pixelAtDesign(118.5f, 108), kBlack);
}

TEST_F(FontTest, ShorterLinesAreAlignedWithinTheWidest) {
    // "A" is 11 wide, "AV" 18: centred, the A starts 3.5 in (plus its 1 offset).
    struct Case {
        engine::TextHAlignment alignment;
        float glyphLeft;
    };
    // The spare width is 18 - 11 = 7, of which left alignment puts 0 before the A, centre 3.5 and
    // right 7. Adding the position 100 and the A's offset of 1 gives 101, 104.5 and 108.
    for (const Case& c :
         {Case{engine::TextHAlignment::Left, 101}, Case{engine::TextHAlignment::Center, 104.5f},
          Case{engine::TextHAlignment::Right, 108}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        LabelBMFont* label = LabelBMFont::create("A\nAV", "fonts/test.fnt", c.alignment);
        label->setAnchorPoint({0, 0});
        label->setPosition(100, 100);
        auto r = render(label);
        // Top line: y 118..130.
        EXPECT_EQ(r.pixelAtDesign(c.glyphLeft - 0.7f, 125), kBlack);
        EXPECT_EQ(r.pixelAtDesign(c.glyphLeft + 0.7f, 125), kWhite);
        EXPECT_EQ(r.pixelAtDesign(c.glyphLeft + 9.3f, 125), kWhite);
        EXPECT_EQ(r.pixelAtDesign(c.glyphLeft + 10.7f, 125), kBlack);
        director()->end();
    }
}

TEST_F(FontTest, BrokenFontsGiveNoLabelAndOneLine) {
    auto fnt = [](const std::string& extra) {
        return std::string("common lineHeight=16 base=13 pages=1\npage id=0 file=\"test.png\"\n") + extra;
    };
    struct Case {
        const char* file;
        std::string text;  // empty: do not write the file
        const char* named;
    };
    // Each file breaks one thing, and the last column is a piece of text the log line must
    // contain. The glyph outside its page starts at 60 and is 10 wide, reaching 70 on a 64 wide
    // picture. A page name is looked up beside the font file, so "missing.png" is reported as
    // "fonts/missing.png".
    const Case cases[] = {
        {"fonts/absent.fnt", "", "fonts/absent.fnt"},
        {"fonts/bad_number.fnt", fnt("char id=65 x=abc y=0 width=1 height=1 xadvance=1\n"),
         "fonts/bad_number.fnt:3"},
        {"fonts/binary.fnt", std::string("BMF\x03\x01\x02", 6), "no 'common' line"},
        {"fonts/no_page.fnt",
         "common lineHeight=16 base=13\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n", "no 'page' line"},
        {"fonts/wrong_page.fnt", fnt("char id=65 x=0 y=0 width=1 height=1 xadvance=1 page=3\n"), "page 3"},
        {"fonts/outside.fnt", fnt("char id=65 x=60 y=0 width=10 height=1 xadvance=1\n"), "outside its page"},
        {"fonts/escape.fnt", "common lineHeight=16\npage id=0 file=\"../../x.png\"\n", "../../x.png"},
        {"fonts/nopic.fnt", "common lineHeight=16\npage id=0 file=\"missing.png\"\n", "fonts/missing.png"},
        {"fonts/zero.fnt", "common lineHeight=0\npage id=0 file=\"test.png\"\n", "line height 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.text.empty()) writeText(c.file, c.text);
        size_t before = logLines().size();
        EXPECT_EQ(LabelBMFont::create("A", c.file), nullptr);
        // Must stop the test on failure, because the next line reads the last log entry and needs
        // one to exist.
        ASSERT_EQ(logLines().size(), before + 1);
        EXPECT_NE(logLines().back().find(c.named), std::string::npos) << logLines().back();
        // Every label of a screen asks again: the failure is remembered, not logged again.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(LabelBMFont::create("B", c.file), nullptr);
        EXPECT_EQ(logLines().size(), before + 1);
    }
}

}  // namespace

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> codePoints;
};

TEST(Utf8Test, EachSequenceLengthDecodesAndEachMalformedByteIsOneReplacement) {
    // U+FFFD, the Unicode replacement character.
    const uint32_t bad = 0xFFFD;
    // A sequence that is complete in shape but stands for a forbidden value, such as F4 90 80 80
    // for 0x110000 or ED A0 80 for 0xD800, gives one replacement for the whole. A sequence cut
    // short gives one per byte: decoding resumes at the very next byte, so F0 9F 8D at the end
    // makes three, and the Z after E2 82 survives. Z also ends the hex escape before it; a letter
    // from A to F would be read as part of it.
    const Utf8Case cases[] = {
        {"empty", "", {}},
        {"one to four bytes", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x8E", {0x41, 0xE9, 0x20AC, 0x1F34E}},
        {"the last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"past the last code point", "\xF4\x90\x80\x80Z", {bad, 0x5A}},
        {"a surrogate", "\xED\xA0\x80Z", {bad, 0x5A}},
        {"a lead byte cut off by the end", "A\xF0\x9F\x8D", {0x41, bad, bad, bad}},
        {"a lead byte cut off by ASCII", "\xE2\x82Z", {bad, bad, 0x5A}},
        {"a byte no sequence starts with", "\xFF\x80Z", {bad, bad, 0x5A}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::decodeUtf8(c.bytes), c.codePoints) << c.name;
}

}  // namespace
