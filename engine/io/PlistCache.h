// PlistCache: property lists read once and shared. The classic level file (all 260 levels
// in one plist) was parsed again for every level start, and every cut of the fruit made
// its particle list; a cached document is handed out as long as the file on disk is the
// version that was parsed, and parsed again when it changed (a tool rewriting it, a test's
// fixture). A version is known by its identity (device, inode, size, modification and
// change times: one stat); one written within a few seconds of being read, too recent for
// the file system's clock to tell two quick writes apart, is read and compared instead.
#pragma once

#include <cstddef>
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
    // Files read from disk so far (not handed out on their identity alone), for tests.
    static size_t reads();
};

}  // namespace engine
