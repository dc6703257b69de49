// SpriteFrameCache: every sprite frame by name, filled from sheet plists (the standard
// "frames" dictionary of texture packers, formats 0 to 3: frame rectangle, offset,
// original size, rotated flag) whose picture is one texture shared by all its frames.
//
// Lookups are quiet: getSpriteFrameByName gives nullptr for an unknown name and leaves
// the one log line to the caller that knows what it wanted (Sprite, Animate, widgets).
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class PlistValue;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads the frames of a sheet plist (an asset name). The texture is the plist's
    // metadata textureFileName, beside the plist, else the plist's name with ".png".
    // Loading a sheet already loaded does nothing. False (one log line) when the plist
    // or its picture cannot be read; a single bad frame is skipped with its own line.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the picture named by the caller (an asset name).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureName);
    // Frames of an already parsed sheet dictionary over a texture; `source` names the
    // sheet in log lines. Returns the number of frames added.
    int addSpriteFramesWithDictionary(const PlistValue& sheet, Texture* texture, const std::string& source);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // nullptr when there is no frame of that name (no log line).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSheetLoaded(const std::string& plist) const { return m_loadedSheets.count(plist) != 0; }

    // Forgets every frame (and which sheets were loaded).
    void removeSpriteFrames();
    // Forgets the frames that sheet added (and that no later sheet replaced).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    size_t size() const { return m_frames.size(); }

private:
    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
    // What each sheet added. Two sheets may name the same frame (the later load wins);
    // removing a sheet leaves the names another sheet has taken over.
    std::map<std::string, std::map<std::string, const SpriteFrame*>> m_framesOfSheet;
    std::set<std::string> m_loadedSheets;
};

}  // namespace engine
