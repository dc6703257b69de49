// PlistCache: property lists read once and shared. The classic level file (all 260 levels
// in one plist) was parsed again for every level start; a cached document is handed out
// as long as the file on disk still says what was parsed (it is read and compared, which
// costs little next to parsing), and parsed again when it changed (a tool rewriting it, a
// test's fixture).
#pragma once

#include <memory>
#include <string>

#include "engine/io/PlistReader.h"

namespace engine {

class PlistCache {
public:
    // The document at a full path; a failed read is not kept (the next call tries again).
    static std::shared_ptr<const PlistResult> readFile(const std::string& path);
    // The same for an asset name found through FileUtils (as PlistReader::readAsset).
    static std::shared_ptr<const PlistResult> readAsset(const std::string& name);
    // Forgets every document.
    static void clear();
};

}  // namespace engine
