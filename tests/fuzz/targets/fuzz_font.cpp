// Text .fnt fonts: parsed or refused with a line naming file and line; a parsed font lays
// out and draws any text.
#include <memory>

#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LabelBMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    static engine::Texture* page = zmfuzz::heldPicture(512, 256, "fonts/page.png");
    const std::string text(zmfuzz::text(data, size));
    auto font = std::make_shared<engine::BMFont>();
    std::string error;
    if (!engine::BMFont::parse(text, "fonts/fuzz.fnt", *font, error)) {
        ZM_FUZZ_REQUIRE(error.rfind("fonts/fuzz.fnt:", 0) == 0);
        return 0;
    }
    // What BMFont::load checks once the pages are loaded: every glyph on its page.
    for (size_t i = 0; i < font->pageFiles.size(); ++i) font->pages.emplace_back(page);
    for (const auto& [cp, g] : font->glyphs)
        if (g.x + g.width > page->getPixelsWide() || g.y + g.height > page->getPixelsHigh()) return 0;
    // The font's own bytes as the text: odd UTF-8, newlines and characters it lacks.
    (void)font->measureLine(text.substr(0, 512));
    auto* label = engine::makeAutoreleased<engine::LabelBMFont>(font, "fonts/fuzz.fnt");
    label->setString(text.substr(0, 256));
    engine::NullRenderer renderer;
    label->visit(renderer, engine::AffineTransform::identity(), 255, false);
    engine::AutoreleasePool::current().clear();
    return 0;
}
