/*
 * Reads sprite sheet plists into named frames that share the sheet's texture, and answers lookups
 * by name. Loading checks the asset name, parses the plist, finds the picture and then walks the
 * frames once; a bad frame is logged and skipped while the rest go on. Three tables work together:
 * name to frame, the frames each sheet brought in, and the sheets already loaded. Removing a sheet
 * uses the second to take out of the first just the entries that are still its own.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PlistReader.h"
#include "engine/io/PlistValue.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

// The numbers of a plist geometry string such as "{{2,4},{30,40}}" or "{-1.5,0}".
bool parseNumbers(const std::string& text, size_t wanted, std::vector<float>& out) {
    // Braces, commas and blanks merely separate numbers; nesting is not checked, only the count.
    // "{{2,4},{30,40}}" gives 2, 4, 30, 40 and passes when 4 are wanted. After a false return, out
    // may hold part of the list.
    out.clear();
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            // A lone "-" reads nothing and leaves end at p; without the test below, the loop would
            // stay on that character for ever.
            float v = std::strtof(p, &end);
            // strtof also reads "-nan" and "+inf": no rectangle is made of those.
            if (end == p || !std::isfinite(v)) return false;
            out.push_back(v);
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
        } else {
            return false;
        }
    }
    return out.size() == wanted;
}

// Reads the keys of one frame dictionary and holds the message to log. A caller may go on reading
// after a failure and look at error once at the end, since need(), numbers() and real() keep an
// earlier message. It stores references, so dict and where must outlive it.
struct FrameReader {
    const PlistValue& dict;
    const std::string& where;  // "Sheet.plist: frame 'x.png'"
    std::string error;

    const PlistValue* need(const char* key) {
        const PlistValue* v = dict.get(key);
        if (!v && error.empty()) error = where + ": key '" + key + "' is missing";
        return v;
    }
    bool numbers(const char* key, size_t n, std::vector<float>& out) {
        const PlistValue* v = need(key);
        if (!v) return false;
        if (!v->isString() || !parseNumbers(v->asString(), n, out)) {
            if (error.empty()) error = where + ": key '" + key + "' is not a geometry string";
            return false;
        }
        return true;
    }
    bool real(const char* key, float& out) {
        const PlistValue* v = need(key);
        if (!v) return false;
        auto r = v->asReal();
        // Tested after narrowing to float, so a number too large for a float is refused as well.
        if (!r || !std::isfinite(static_cast<float>(*r))) {
            if (error.empty()) error = where + ": key '" + key + "' is not a number";
            return false;
        }
        out = static_cast<float>(*r);
        return true;
    }
    bool flag(const char* key, bool& out) {
        // Looked up directly, because need() would record a missing key as an error.
        const PlistValue* v = dict.get(key);
        if (!v) return true;  // absent: not rotated
        auto b = v->asBool();
        if (!b) {
            error = where + ": key '" + key + "' is not a boolean";
            return false;
        }
        out = *b;
        return true;
    }
};

std::string directoryOf(const std::string& name) {
    auto slash = name.rfind('/');
    // The slash is kept so a file name can be appended as it is: "ui/a.plist" gives "ui/", and a
    // name without a slash gives an empty string.
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureName) {
    // A sheet already loaded counts as success without being read again, so a different
    // textureName has no effect then.
    if (isSheetLoaded(plist)) return true;
    if (!FileUtils::isSafeAssetName(plist)) {
        logError("sprite sheet '%s': not a valid asset name", plist.c_str());
        return false;
    }
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(plist)) {
        logError("sprite sheet '%s' not found", plist.c_str());
        return false;
    }
    PlistResult parsed = PlistReader::readFile(files.fullPathForFilename(plist));
    if (!parsed.ok()) {
        logError("sprite sheet '%s' cannot be read: %s", plist.c_str(), parsed.error.c_str());
        return false;
    }
    if (!parsed.value.isDict() || !parsed.value.get("frames") || !parsed.value.get("frames")->isDict()) {
        logError("sprite sheet '%s': no 'frames' dictionary", plist.c_str());
        return false;
    }

    std::string texName = textureName;
    // A texture name from the caller wins over the one in the plist's metadata.
    if (texName.empty()) {
        const PlistValue* meta = parsed.value.get("metadata");
        const PlistValue* file = meta ? meta->get("textureFileName") : nullptr;
        if (file && file->isString() && !file->asString().empty()) {
            // Beside the plist: a sheet in "ui/" names its picture relative to "ui/".
            texName = directoryOf(plist) + file->asString();
        } else {
            // Without a name in the metadata, the plist's extension becomes ".png": "ui/a.plist"
            // gives "ui/a.png". A dot inside the directory part is no extension, so "v1.2/sheet"
            // gives "v1.2/sheet.png".
            auto dot = plist.rfind('.');
            texName =
                (dot == std::string::npos || dot < directoryOf(plist).size() ? plist : plist.substr(0, dot)) +
                ".png";
        }
    }
    Texture* texture = TextureCache::getInstance()->addImage(texName);
    if (!texture) return false;  // TextureCache wrote the line naming the picture
    addSpriteFramesWithDictionary(parsed.value, texture, plist);
    // Marked only after the picture was found, so a call that failed earlier can be tried again.
    // The number of frames added is not looked at.
    m_loadedSheets.insert(plist);
    return true;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& sheet, Texture* texture,
                                                    const std::string& source) {
    const PlistValue* frames = sheet.get("frames");
    if (!texture || !frames || !frames->isDict()) return 0;
    // -1 means the metadata gives no format; each frame's layout is then guessed from the keys it
    // has.
    int format = -1;
    if (const PlistValue* meta = sheet.get("metadata")) {
        if (auto f = meta->getInt("format")) format = static_cast<int>(f.value);
    }
    const Size texSize = texture->getContentSize();
    int added = 0;
    for (size_t i = 0; i < frames->size(); ++i) {
        const std::string& name = frames->keys()[i];
        const PlistValue& fd = frames->items()[i];
        std::string where = source + ": frame '" + name + "'";
        if (!fd.isDict()) {
            logError("%s is not a dictionary", where.c_str());
            continue;
        }
        int fmt = format;
        if (fmt < 0) fmt = fd.has("textureRect") ? 3 : fd.has("frame") ? 2 : 0;
        FrameReader r{fd, where, {}};
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        std::vector<std::string> aliases;
        std::vector<float> n;
        if (fmt == 0) {
            // The results of the reads are dropped because r.error carries any failure, and a
            // frame with an error is rejected before these zeros are used.
            float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, ow = 0, oh = 0;
            (void)(r.real("x", x) && r.real("y", y) && r.real("width", w) && r.real("height", h) &&
                   r.real("offsetX", ox) && r.real("offsetY", oy));
            // Older writers leave the original size out of untrimmed frames.
            if (fd.has("originalWidth")) r.real("originalWidth", ow);
            if (fd.has("originalHeight")) r.real("originalHeight", oh);
            rect = Rect(x, y, w, h);
            offset = {ox, oy};
            // The sign of the original size is dropped. A size left at 0 makes the SpriteFrame
            // constructor use the rectangle's size.
            original = {std::abs(ow), std::abs(oh)};
        } else if (fmt == 1 || fmt == 2) {
            // Each key is read whether or not the one before succeeded; n can be shared because
            // parseNumbers() clears it first.
            if (r.numbers("frame", 4, n)) rect = Rect(n[0], n[1], n[2], n[3]);
            if (r.numbers("offset", 2, n)) offset = {n[0], n[1]};
            if (r.numbers("sourceSize", 2, n)) original = {n[0], n[1]};
            if (fmt == 2) r.flag("rotated", rotated);
        } else if (fmt == 3) {
            if (r.numbers("textureRect", 4, n)) rect = Rect(n[0], n[1], n[2], n[3]);
            if (r.numbers("spriteOffset", 2, n)) offset = {n[0], n[1]};
            if (r.numbers("spriteSourceSize", 2, n)) original = {n[0], n[1]};
            r.flag("textureRotated", rotated);
            // Aliases are optional: a missing list, or an entry that is not a string, is passed
            // over without an error.
            if (const PlistValue* a = fd.get("aliases"); a && a->isArray())
                for (const PlistValue& alias : a->items())
                    if (alias.isString()) aliases.push_back(alias.asString());
        } else {
            r.error = where + ": unknown sheet format " + std::to_string(fmt);
        }
        // The bounds are checked only for a frame that was read in full, so the first error is the
        // one logged.
        if (r.error.empty()) {
            // The area the frame really occupies in the texture (turned when rotated).
            float aw = rotated ? rect.size.height : rect.size.width;
            float ah = rotated ? rect.size.width : rect.size.height;
            // A rotated 60x40 frame at x = 170 takes 40 pixels across and ends at 210, so a 200
            // pixel wide picture refuses it. Touching the edge exactly is allowed.
            if (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
                rect.origin.x + aw > texSize.width || rect.origin.y + ah > texSize.height)
                r.error = where + ": rectangle lies outside the " + std::to_string(texture->getPixelsWide()) +
                          "x" + std::to_string(texture->getPixelsHigh()) + " picture";
        }
        if (!r.error.empty()) {
            logError("%s", r.error.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        addSpriteFrame(frame, name);
        // Remembers which frame this sheet put under the name, for removeSpriteFramesFromFile().
        m_framesOfSheet[source][name] = frame;
        for (const std::string& alias : aliases) {
            // The alias shares the frame object, which already carries its main name from the call
            // above.
            addSpriteFrame(frame, alias);
            m_framesOfSheet[source][alias] = frame;
        }
        // Counts frames, not aliases.
        ++added;
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // The first name stays, so registering an alias does not rename the frame.
    if (frame->getName().empty()) frame->setName(name);
    // A later frame of the same name replaces the earlier one in the lookup.
    m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    // The tables are emptied together; a sheet left marked as loaded would be skipped by the next
    // request for it. Sprites hold their own reference to the frame they show.
    m_frames.clear();
    m_framesOfSheet.clear();
    m_loadedSheets.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_framesOfSheet.find(plist);
    if (it != m_framesOfSheet.end()) {
        for (const auto& [name, frame] : it->second) {
            auto f = m_frames.find(name);
            // Another sheet may have taken over this name since, and its frame must stay; only an
            // entry that still points at this sheet's frame goes.
            if (f != m_frames.end() && f->second.get() == frame) m_frames.erase(f);
        }
        m_framesOfSheet.erase(it);
    }
    // Lets the next addSpriteFramesWithFile() read the sheet again.
    m_loadedSheets.erase(plist);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // Only the lookup entry goes; the sheet's own record of the frame is left as it is.
    m_frames.erase(name);
}

}  // namespace engine
