/*
 * Turns the text of a bitmap font into glyph and kerning tables, and lays text out with them as
 * textured triangles. BMFont::load takes a font from the cache or reads the file, has parse fill
 * the tables, then loads the page textures and checks the glyph rectangles against them. A label
 * shares the resulting read-only font and rebuilds its quads in layout() when its text or
 * alignment changes. Drawing only transforms and tints those stored quads, so moving or
 * recolouring a label costs no new layout. The checks made while loading are what let layout() and
 * draw() index pages without testing again.
 */
#include "engine/scene/LabelBMFont.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

// Fonts bigger than these are not ours: refuse rather than trust a damaged file.
constexpr int kMaxPages = 16;
// Bounds both the line height and the width and height of a glyph.
constexpr int kMaxGlyphSide = 4096;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// One line of the file, split into its first word and the key/value pairs after it. Pairs keep
// file order and find() returns the first match, so a repeated key keeps its first value.
struct Tokens {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::string* find(const std::string& key) const {
        for (const auto& p : pairs)
            if (p.first == key) return &p.second;
        return nullptr;
    }
};

// "char id=65 x=1 ..." or "page id=0 file=\"a b.png\"".
Tokens tokenize(const std::string& line) {
    Tokens t;
    size_t i = 0, n = line.size();
    auto skipBlank = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipBlank();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.tag += line[i++];
    // Each pass consumes at least one character, so the loop ends on malformed lines too. A key
    // without '=' gets an empty value, which toInt() later refuses, and a quoted value whose
    // closing quote is missing runs to the end of the line.
    while (true) {
        skipBlank();
        if (i >= n) break;
        std::string key, value;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') value += line[i++];
                if (i < n) ++i;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
            }
        }
        t.pairs.emplace_back(std::move(key), std::move(value));
    }
    return t;
}

// Accepts a whole decimal number only: "12" passes, while "12px" and "" fail. The range check
// keeps values small enough for the int casts in parse() and for sums such as x + width in load(),
// while leaving room for the highest code point, 1114111. `out` is untouched on failure.
bool toInt(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -1000000 || v > 10000000) return false;
    out = v;
    return true;
}

// Keeps the slash, so a page name can be appended directly: "fonts/a.fnt" gives "fonts/", and a
// name without a slash gives "".
std::string directoryOf(const std::string& name) {
    auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::map<std::string, std::shared_ptr<const BMFont>>& fontCache() {
    static std::map<std::string, std::shared_ptr<const BMFont>> cache;
    return cache;
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    // Each code point uses up at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0, n = text.size();
    // The lead byte gives the sequence length and the top bits, and each continuation byte adds
    // six more. Bytes C3 A9 start as 3 and become (3 << 6) | 0x29 = 0xE9.
    while (i < n) {
        unsigned char c = s[i];
        uint32_t cp;
        size_t extra;
        if (c < 0x80)
            cp = c, extra = 0;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0)
            cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0)
            cp = c & 0x07, extra = 3;
        else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Only the lead byte is skipped, so the bytes after it are examined on their own and a
        // valid character there is not swallowed. E2 82 41 gives U+FFFD, U+FFFD, 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Surrogates and values past Unicode are not characters.
        if (cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        // A complete sequence with a forbidden value is consumed whole and so yields a single
        // U+FFFD.
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

const BMFont::Glyph* BMFont::glyph(uint32_t codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

// The cast must come before the shift, as shifting a 32-bit value by 32 is undefined. The key has
// to be built the same way as in parse(). A pair that is not listed adds 0.
int BMFont::kerningAmount(uint32_t first, uint32_t second) const {
    auto it = kerning.find((static_cast<uint64_t>(first) << 32) | second);
    return it == kerning.end() ? 0 : it->second;
}

// Has to advance the pen exactly as layout() does, or centred and right-aligned lines would be
// misplaced. With advances 10 and 12 and a kerning of -2 the width is 20; a character the font
// lacks between the two breaks the pair, so the width is 22.
float BMFont::measureLine(const std::string& utf8Line) const {
    float pen = 0.f;
    uint32_t prev = 0;
    bool havePrev = false;
    for (uint32_t cp : decodeUtf8(utf8Line)) {
        const Glyph* g = glyph(cp);
        if (!g) {
            havePrev = false;
            continue;
        }
        if (havePrev) pen += static_cast<float>(kerningAmount(prev, cp));
        pen += static_cast<float>(g->xadvance);
        prev = cp;
        havePrev = true;
    }
    return pen;
}

// Reads line by line and stops at the first error; `out` is reset first and may be half filled
// when this returns false. Lines may come in any order, because the checks that relate pages to
// glyphs wait until the whole text is read. A repeated char or kerning entry replaces the earlier
// one.
bool BMFont::parse(const std::string& text, const std::string& name, BMFont& out, std::string& error) {
    out = BMFont{};
    bool sawCommon = false;
    int pageCount = 1;
    size_t start = 0;
    int lineNo = 0;
    // Callers may pass `error` itself as `why`: the joined string is complete before it is
    // assigned.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        Tokens t = tokenize(line);
        if (t.tag.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // A missing optional key leaves `v` at its default and succeeds, but a key that is present
        // must be a valid number even when optional.
        auto number = [&](const char* key, long& v, bool required) {
            const std::string* s = t.find(key);
            if (!s) {
                if (required) error = std::string("'") + t.tag + "' line has no " + key;
                return !required;
            }
            if (!toInt(*s, v)) {
                error = std::string("'") + key + "=" + *s + "' is not a number";
                return false;
            }
            return true;
        };
        if (t.tag == "common") {
            long lh = 0, base = 0, pages = 1;
            if (!number("lineHeight", lh, true) || !number("base", base, false) ||
                !number("pages", pages, false))
                return fail(error);
            if (lh <= 0 || lh > kMaxGlyphSide)
                return fail("line height " + std::to_string(lh) + " out of range");
            if (pages < 1 || pages > kMaxPages)
                return fail("page count " + std::to_string(pages) + " out of range");
            out.lineHeight = static_cast<int>(lh);
            out.base = static_cast<int>(base);
            pageCount = static_cast<int>(pages);
            sawCommon = true;
        } else if (t.tag == "page") {
            long id = 0;
            if (!number("id", id, true)) return fail(error);
            const std::string* file = t.find("file");
            if (!file || file->empty()) return fail("page line has no file");
            if (id < 0 || id >= kMaxPages) return fail("page id " + std::to_string(id) + " out of range");
            std::string asset = directoryOf(name) + *file;
            if (!FileUtils::isSafeAssetName(asset))
                return fail("page file '" + *file + "' is not a valid asset name");
            // Pages may be listed out of order, so the list grows to fit the id. Ids 0 and 2 alone
            // leave entry 1 empty, which the check after the loop refuses.
            if (out.pageFiles.size() <= static_cast<size_t>(id))
                out.pageFiles.resize(static_cast<size_t>(id) + 1);
            out.pageFiles[static_cast<size_t>(id)] = asset;
        } else if (t.tag == "char") {
            long id = 0, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, adv = 0, page = 0;
            if (!number("id", id, true) || !number("x", x, true) || !number("y", y, true) ||
                !number("width", w, true) || !number("height", h, true) || !number("xoffset", xo, false) ||
                !number("yoffset", yo, false) || !number("xadvance", adv, true) ||
                !number("page", page, false))
                return fail(error);
            if (id < 0 || static_cast<unsigned long>(id) > kMaxCodePoint)
                return fail("char id " + std::to_string(id) + " out of range");
            // A zero width or height is allowed, so a space can have an advance and no picture.
            // Whether the rectangle fits its page is checked in load(), once the texture's size is
            // known.
            if (x < 0 || y < 0 || w < 0 || h < 0 || w > kMaxGlyphSide || h > kMaxGlyphSide)
                return fail("char " + std::to_string(id) + " has a bad rectangle");
            if (page < 0 || page >= kMaxPages) return fail("char " + std::to_string(id) + " on a bad page");
            Glyph g;
            g.x = static_cast<int>(x), g.y = static_cast<int>(y), g.width = static_cast<int>(w);
            g.height = static_cast<int>(h), g.xoffset = static_cast<int>(xo),
            g.yoffset = static_cast<int>(yo);
            g.xadvance = static_cast<int>(adv), g.page = static_cast<int>(page);
            out.glyphs[static_cast<uint32_t>(id)] = g;
        } else if (t.tag == "kerning") {
            long first = 0, second = 0, amount = 0;
            if (!number("first", first, true) || !number("second", second, true) ||
                !number("amount", amount, true))
                return fail(error);
            if (first < 0 || second < 0) return fail("kerning pair with a negative id");
            out.kerning[(static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second)] =
                static_cast<int>(amount);
        }
        // info, chars and kernings lines carry nothing the layout needs.
        if (end == text.size()) break;
    }
    // The remaining errors concern the file as a whole and are reported with line number 0.
    lineNo = 0;
    if (!sawCommon) return fail("no 'common' line (not a text .fnt file?)");
    if (out.pageFiles.empty()) return fail("no 'page' line");
    // Growing to the declared count makes unlisted pages show up as empty names: pages=2 with only
    // page 0 listed fails with "page 1 has no file". Listing more pages than declared is accepted.
    if (static_cast<int>(out.pageFiles.size()) < pageCount)
        out.pageFiles.resize(static_cast<size_t>(pageCount));
    for (size_t i = 0; i < out.pageFiles.size(); ++i)
        if (out.pageFiles[i].empty()) return fail("page " + std::to_string(i) + " has no file");
    // Guarantees that a glyph's page is a valid index into pageFiles, and so into the pages that
    // load() fills in the same order.
    for (const auto& [cp, g] : out.glyphs)
        if (static_cast<size_t>(g.page) >= out.pageFiles.size())
            return fail("char " + std::to_string(cp) + " is on page " + std::to_string(g.page) +
                        ", which is not listed");
    return true;
}

// The font enters the cache only after every check has passed, so a half-loaded one is never
// handed out.
std::shared_ptr<const BMFont> BMFont::load(const std::string& fntFile) {
    auto& cache = fontCache();
    // A font that failed stays failed (its entry is null) until the cache is purged: every
    // label of a broken font would otherwise log the same line again.
    if (auto it = cache.find(fntFile); it != cache.end()) return it->second;
    auto failed = [&] {
        cache[fntFile] = nullptr;
        return nullptr;
    };
    if (!FileUtils::isSafeAssetName(fntFile)) {
        logError("font '%s': not a valid asset name", fntFile.c_str());
        return failed();
    }
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(fntFile)) {
        logError("font '%s' not found", fntFile.c_str());
        return failed();
    }
    std::string readError;
    auto text = FileUtils::readWholeFile(files.fullPathForFilename(fntFile), &readError);
    if (!text) {
        logError("font '%s' cannot be read: %s", fntFile.c_str(), readError.c_str());
        return failed();
    }
    auto font = std::make_shared<BMFont>();
    std::string error;
    if (!parse(*text, fntFile, *font, error)) {
        logError("font %s", error.c_str());
        return failed();
    }
    for (const std::string& page : font->pageFiles) {
        Texture* tex = TextureCache::getInstance()->addImage(page);  // logs a missing page
        if (!tex) return failed();
        font->pages.emplace_back(tex);
    }
    // Keeps texture coordinates within 0 to 1. A glyph at x = 250 with width 10 is refused on a
    // page 256 pixels wide, since 260 exceeds it.
    for (const auto& [cp, g] : font->glyphs) {
        const Texture* tex = font->pages[static_cast<size_t>(g.page)].get();
        if (g.x + g.width > tex->getPixelsWide() || g.y + g.height > tex->getPixelsHigh()) {
            logError("font '%s': char %u lies outside its page '%s'", fntFile.c_str(), cp,
                     tex->getName().c_str());
            return failed();
        }
    }
    cache[fntFile] = font;
    return font;
}

// Labels hold their own shared pointer to the font, so existing ones keep working. The next load()
// of a name reads the file again, including names that had failed.
void BMFont::purgeCache() {
    fontCache().clear();
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile,
                                 TextHAlignment alignment) {
    auto font = BMFont::load(fntFile);
    if (!font) return nullptr;
    auto* label = makeAutoreleased<LabelBMFont>(std::move(font), fntFile);
    // Set directly rather than through setAlignment(), so that the layout runs once, in
    // setString().
    label->m_alignment = alignment;
    label->setString(text);
    return label;
}

LabelBMFont::LabelBMFont(std::shared_ptr<const BMFont> font, std::string fntFile)
    : m_font(std::move(font)), m_fntFile(std::move(fntFile)) {
    setAnchorPoint({0.5f, 0.5f});
}

void LabelBMFont::setString(const std::string& text) {
    // The quad list has one entry per page once layout() has run, even for empty text. It is
    // therefore empty only before the first layout, which lets create() with "" still get its
    // content size.
    if (text == m_text && !m_quads.empty()) return;
    m_text = text;
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    layout();
}

// Works in two passes: every line is measured first, because the offset of a centred or
// right-aligned line depends on the widest one.
void LabelBMFont::layout() {
    const BMFont& f = *m_font;
    // One list per page, so that draw() can send all quads sharing a texture in one call.
    m_quads.assign(f.pages.size(), {});
    std::vector<std::string> lines;
    size_t start = 0;
    // An empty line still counts: "a\n" makes two lines, and empty text makes one.
    while (true) {
        size_t nl = m_text.find('\n', start);
        lines.push_back(m_text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float width = 0.f;
    std::vector<float> widths;
    for (const auto& l : lines) {
        widths.push_back(f.measureLine(l));
        width = std::max(width, widths.back());
    }
    const float lh = static_cast<float>(f.lineHeight);
    const float height = lh * static_cast<float>(lines.size());
    static std::set<std::pair<const BMFont*, uint32_t>> reported;  // one line per font and character
    for (size_t li = 0; li < lines.size(); ++li) {
        float pen = m_alignment == TextHAlignment::Left     ? 0.f
                    : m_alignment == TextHAlignment::Center ? (width - widths[li]) * 0.5f
                                                            : width - widths[li];
        // Node space has y going up, so the first line starts at the full height. With a line
        // height of 20 and two lines, the tops are at 40 and 20.
        const float top = height - lh * static_cast<float>(li);
        uint32_t prev = 0;
        bool havePrev = false;
        for (uint32_t cp : decodeUtf8(lines[li])) {
            const BMFont::Glyph* g = f.glyph(cp);
            if (!g) {
                if (reported.insert({&f, cp}).second)
                    logWarning("font '%s' has no character U+%04X", m_fntFile.c_str(), cp);
                // The next character must not be kerned against the one before the gap;
                // measureLine() does the same.
                havePrev = false;
                continue;
            }
            if (havePrev) pen += static_cast<float>(f.kerningAmount(prev, cp));
            prev = cp;
            havePrev = true;
            if (g->width > 0 && g->height > 0) {
                const Texture* tex = f.pages[static_cast<size_t>(g->page)].get();
                const float tw = static_cast<float>(tex->getPixelsWide()),
                            th = static_cast<float>(tex->getPixelsHigh());
                float x0 = pen + static_cast<float>(g->xoffset);
                // The glyph's y offset counts downwards from the top of the line, hence the
                // subtraction.
                float y1 = top - static_cast<float>(g->yoffset);
                float x1 = x0 + static_cast<float>(g->width), y0 = y1 - static_cast<float>(g->height);
                float uL = static_cast<float>(g->x) / tw, uR = static_cast<float>(g->x + g->width) / tw;
                // Page coordinates start at the top, so the smaller v belongs to the upper edge y1
                // and the larger to y0.
                float vT = static_cast<float>(g->y) / th, vB = static_cast<float>(g->y + g->height) / th;
                auto& q = m_quads[static_cast<size_t>(g->page)];
                // A blank colour, as draw() fills in the real one from the node's current colour
                // and opacity.
                Color4B c{};
                q.push_back({{x0, y0}, c, {uL, vB}});
                q.push_back({{x1, y0}, c, {uR, vB}});
                q.push_back({{x1, y1}, c, {uR, vT}});
                q.push_back({{x0, y0}, c, {uL, vB}});
                q.push_back({{x1, y1}, c, {uR, vT}});
                q.push_back({{x0, y1}, c, {uL, vT}});
            }
            pen += static_cast<float>(g->xadvance);
        }
    }
    setContentSize({width, height});
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& world) {
    const Color3B& c3 = getColor();
    Color4B c{c3.r, c3.g, c3.b, getDisplayedOpacity()};
    if (c.a == 0) return;
    for (size_t page = 0; page < m_quads.size(); ++page) {
        const auto& q = m_quads[page];
        if (q.empty()) continue;
        m_scratch.resize(q.size());
        // Positions are transformed into a separate buffer, so the node-space quads stay intact
        // for the next frame.
        for (size_t i = 0; i < q.size(); ++i) m_scratch[i] = {world.apply(q[i].pos), c, q[i].uv};
        renderer.drawTriangles(m_scratch.data(), m_scratch.size(), m_font->pages[page].get(), m_blend);
    }
}

}  // namespace engine
