// ArmatureDataManager: the registry of frame animations. A screen registers each
// animation it uses with its sheet picture, sheet plist and animation file; the sheet's
// frames go into the SpriteFrameCache and the movements are kept under the armature's
// name (the animation file's base name: "Export/anim1.ExportJson" is "anim1"), where
// Armature::create finds them. Registering a file again does nothing, so a screen built
// for every level may register on every build.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/scene/ArmatureData.h"

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();

    // False (one log line naming the file and what is wrong) when the sheet or the
    // animation file cannot be read; a movement frame missing from the sheet is logged
    // once here and then shown as nothing.
    bool addArmatureFileInfo(const std::string& image, const std::string& plist,
                             const std::string& animationFile);
    // nullptr when no armature of that name was registered. Shared: an armature keeps
    // the data it plays even if the name is registered anew or removed meanwhile.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    // Registers parsed data directly (tests, generated effects).
    void addArmatureData(const ArmatureData& data);

    void removeArmatureData(const std::string& name);
    // Forgets every armature and every registered file (the sheets stay in their cache).
    void clear();

private:
    std::map<std::string, std::shared_ptr<const ArmatureData>> m_armatures;
    std::set<std::string> m_loadedFiles;
};

}  // namespace engine
