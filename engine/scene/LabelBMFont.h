// LabelBMFont: a line (or lines) of text drawn from a bitmap font in the text ".fnt"
// format: a common line height and base, one picture page (or more), and per character
// its rectangle on the page, its offsets and its advance, plus kerning pairs. The pen
// moves by each character's advance plus the kerning of the pair it ends; a line's width
// is exactly that sum, and the label's content size is the widest line by the line height
// times the number of lines. Anchor (0.5, 0.5) by default; colour tints, opacity fades.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

// One parsed .fnt file.
struct BMFont {
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // on the page, pixels, origin top-left
        int xoffset = 0, yoffset = 0;             // from the pen and the line's top
        int xadvance = 0;
        int page = 0;
    };
    int lineHeight = 0;
    int base = 0;
    std::vector<std::string> pageFiles;  // asset names (beside the .fnt)
    std::vector<RefPtr<Texture>> pages;  // loaded by load()
    std::map<uint32_t, Glyph> glyphs;
    std::map<uint64_t, int> kerning;  // (first << 32 | second) -> amount

    const Glyph* glyph(uint32_t codePoint) const;
    int kerningAmount(uint32_t first, uint32_t second) const;
    // Width of one line of text: advances plus kerning (characters the font lacks add nothing).
    float measureLine(const std::string& utf8Line) const;

    // Parses .fnt text; `name` is the file's asset name (page files are taken beside it,
    // and it labels errors as "name:line: ..."). Pages are not loaded.
    static bool parse(const std::string& text, const std::string& name, BMFont& out, std::string& error);
    // Finds, parses and loads a font with its pages; nullptr and one log line naming what
    // was wrong. Fonts are cached by name.
    static std::shared_ptr<const BMFont> load(const std::string& fntFile);
    static void purgeCache();
};

enum class TextHAlignment : uint8_t { Left, Center, Right };

class LabelBMFont : public Node {
public:
    // nullptr and one log line when the font cannot be loaded.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                               TextHAlignment alignment = TextHAlignment::Left);
    const char* typeName() const override { return "LabelBMFont"; }
    void describe(NodeInfo& info) const override { info.text = m_text; }

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    // Lines shorter than the widest are placed left, centred or right within it.
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return m_alignment; }
    const std::string& getFntFile() const { return m_fntFile; }
    const BMFont* getFont() const { return m_font.get(); }
    void setBlendMode(BlendMode mode) { m_blend = mode; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

    LabelBMFont(std::shared_ptr<const BMFont> font, std::string fntFile);

private:
    void layout();

    std::shared_ptr<const BMFont> m_font;
    std::string m_fntFile;
    std::string m_text;
    TextHAlignment m_alignment = TextHAlignment::Left;
    BlendMode m_blend = BlendMode::Alpha;
    // Glyph quads in node space, per page: (position, uv) pairs, six per glyph.
    std::vector<std::vector<Vertex>> m_quads;
    std::vector<Vertex> m_scratch;
};

// Decodes UTF-8; a malformed byte becomes U+FFFD and decoding goes on.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
