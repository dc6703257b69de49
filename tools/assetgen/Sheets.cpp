/*
 * Packs a set of pictures into one texture and builds the plist text that says where each landed.
 * packSheet first tries sheet sizes from small to large until stb_rect_pack places every
 * rectangle, then makes a second pass that draws each picture and appends its entry. Both passes
 * rely on rects[i] and frames[i] describing the same picture. The results stay in memory in the
 * Sheet.
 */
#include "tools/assetgen/Sheets.h"

#include <stb_rect_pack.h>

#include <cstdio>

namespace assetgen {

namespace {
// Works character by character in one pass, so the ampersands it inserts are not escaped again:
// "a<b&c" becomes "a&lt;b&amp;c". Quotes stay as they are, which is valid because the results go
// into element text, not attributes.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '&')
            o += "&amp;";
        else if (c == '<')
            o += "&lt;";
        else if (c == '>')
            o += "&gt;";
        else
            o += c;
    }
    return o;
}
}  // namespace

// Each image pointer is dereferenced, so it must be non-null and outlive the call. `out` is
// written only after packing succeeds, so a failure leaves it untouched.
bool packSheet(const std::vector<SheetFrame>& frames, const std::string& textureFile, Sheet& out) {
    const int pad = 2;  // keeps bilinear filtering from bleeding a neighbour into a frame
    std::vector<stbrp_rect> rects(frames.size());
    const int sizes[][2] = {{512, 512},   {1024, 512},  {1024, 1024}, {2048, 1024},
                            {2048, 2048}, {2048, 4096}, {4096, 4096}};
    int W = 0, H = 0;
    for (auto& s : sizes) {
        // Refilled for each size because the packer writes positions and flags into the
        // rectangles.
        for (size_t i = 0; i < frames.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = frames[i].image->w() + pad;
            rects[i].h = frames[i].image->h() + pad;
            rects[i].was_packed = 0;
        }
        // With as many nodes as the sheet is wide, stb_rect_pack need not round widths up to
        // coarser steps.
        std::vector<stbrp_node> nodes(s[0]);
        stbrp_context ctx;
        stbrp_init_target(&ctx, s[0], s[1], nodes.data(), s[0]);
        if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) {
            W = s[0];
            H = s[1];
            break;
        }
    }
    if (W == 0) {
        std::fprintf(stderr, "assetgen: %s: frames do not fit a 4096 x 4096 sheet\n", textureFile.c_str());
        return false;
    }
    out.texture = Canvas(W, H);
    std::string p =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    char b[512];
    for (size_t i = 0; i < frames.size(); ++i) {
        const Canvas& img = *frames[i].image;
        // The picture sits in the top-left corner of its padded rectangle, so the gap lies on its
        // right and bottom.
        int x = rects[i].x, y = rects[i].y;
        out.texture.draw(img, static_cast<float>(x), static_cast<float>(y));
        // The recorded size is the picture's own, without the padding: a 100 x 50 picture placed
        // at (102, 0) gives {{102,0},{100,50}}. Nothing is trimmed, hence the zero offset and a
        // source size equal to the frame.
        std::snprintf(b, sizeof b,
                      "\t\t<key>%s</key>\n\t\t<dict>\n"
                      "\t\t\t<key>frame</key>\n\t\t\t<string>{{%d,%d},{%d,%d}}</string>\n"
                      "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n"
                      "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
                      "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0},{%d,%d}}</string>\n"
                      "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{%d,%d}</string>\n\t\t</dict>\n",
                      xmlEscape(frames[i].name).c_str(), x, y, img.w(), img.h(), img.w(), img.h(), img.w(),
                      img.h());
        p += b;
    }
    std::snprintf(b, sizeof b,
                  "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
                  "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
                  "\t\t<key>textureFileName</key>\n\t\t<string>%s</string>\n"
                  "\t\t<key>size</key>\n\t\t<string>{%d,%d}</string>\n\t</dict>\n</dict>\n</plist>\n",
                  xmlEscape(textureFile).c_str(), W, H);
    p += b;
    out.plist = p;
    return true;
}

}  // namespace assetgen
