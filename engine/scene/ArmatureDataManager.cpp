/*
 * Registers animation files and hands out their parsed data by name. addArmatureFileInfo reads and
 * parses the file, loads its sheet, reports frames the sheet lacks and only then stores the data,
 * so a failed call registers no armature and can be tried again. Entries are shared and const, so
 * replacing or removing one does not disturb armatures already using it.
 */
#include "engine/scene/ArmatureDataManager.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager instance;
    return &instance;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& image, const std::string& plist,
                                              const std::string& animationFile) {
    // Only the animation file's path is compared; a second call with another image or plist
    // returns true without loading them.
    if (m_loadedFiles.count(animationFile)) return true;
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(animationFile)) {
        logError("animation '%s': file not found", animationFile.c_str());
        return false;
    }
    std::optional<std::string> text = files.getStringFromFile(animationFile);
    if (!text) return false;  // FileUtils has said why
    ArmatureData data;
    std::string error;
    if (!parseArmatureJson(*text, animationFile, data, error)) {
        logError("animation %s", error.c_str());
        return false;
    }
    // The sheet cache logs its own failure; without the sheet nothing could be shown.
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, image)) return false;

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // Counts uses, not distinct names: one absent frame used three times counts as 3. This is
    // logged but does not fail the call.
    size_t missing = 0;
    std::string firstMissing;
    for (const auto& m : data.movements)
        for (const auto& f : m.frames)
            if (!frames->getSpriteFrameByName(f.frame)) {
                if (missing++ == 0) firstMissing = f.frame;
            }
    if (missing)
        logError("animation '%s': %zu frame(s) not in sheet '%s', first '%s'", animationFile.c_str(), missing,
                 plist.c_str(), firstMissing.c_str());

    std::string base = armatureBaseName(animationFile);
    if (data.name != base) {
        // Known under both names: the file's and the one it gives itself.
        ArmatureData alias = data;
        // A file "Export/anim1.ExportJson" that names itself "hero" is found as "anim1" and as
        // "hero", and each entry carries the name it is stored under.
        alias.name = base;
        addArmatureData(alias);
    }
    addArmatureData(data);
    m_loadedFiles.insert(animationFile);
    return true;
}

void ArmatureDataManager::addArmatureData(const ArmatureData& data) {
    // Replaces an earlier entry of the same name with a new object instead of changing the shared
    // one.
    m_armatures[data.name] = std::make_shared<const ArmatureData>(data);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = m_armatures.find(name);
    return it == m_armatures.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeArmatureData(const std::string& name) {
    m_armatures.erase(name);
}

void ArmatureDataManager::clear() {
    // Both go together: a path left in m_loadedFiles would make addArmatureFileInfo return early
    // and its armatures would stay gone.
    m_armatures.clear();
    m_loadedFiles.clear();
}

}  // namespace engine
