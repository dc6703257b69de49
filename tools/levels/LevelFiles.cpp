#include "tools/levels/LevelFiles.h"

namespace levels {

PlistNode classicEntryNode(const ClassicLevel& L) {
    PlistNode d = PlistNode::dict();
    // Keys in sorted order, as plist editors keep them.
    if (L.bomb >= 1) d.set("Bomb", PlistNode::string(std::to_string(L.bomb)));
    if (L.lock > 0) d.set("FruitLock", PlistNode::string(std::to_string(L.lock)));
    d.set("LineData", PlistNode::string(joinInts(L.lineData())));
    d.set("Moves", PlistNode::string(std::to_string(L.moves)));
    d.set("NumOfTarget", PlistNode::string(joinInts(L.targets)));
    d.set("Scores", PlistNode::string(joinInts(L.scores)));
    static const char* tipKeys[3] = {"Tips", "Tips2", "Tips3"};
    for (size_t s = 0; s < L.tips.size() && s < 3; ++s)
        d.set(tipKeys[s], PlistNode::string(joinInts(L.tips[s].cells)));
    PlistNode entry = PlistNode::array();
    entry.add(d);
    return entry;
}

PlistNode sliceEntryNode(const SliceLevel& level) {
    PlistNode entry = PlistNode::array();
    for (const SliceVariant& v : level.variants) {
        std::vector<int> line;
        for (const SliceFruit& f : v.fruits) line.insert(line.end(), {f.x, f.y, f.kind, f.group});
        PlistNode d = PlistNode::dict();
        d.set("LineData", PlistNode::string(joinInts(line)));
        d.set("NumOfTarget", PlistNode::string(joinInts(v.targets)));
        entry.add(d);
    }
    return entry;
}

std::string classicFileText(const std::vector<ClassicLevel>& levels) {
    PlistNode list = PlistNode::array();
    for (const ClassicLevel& L : levels) list.add(classicEntryNode(L));
    PlistNode root = PlistNode::dict();
    root.set("LevelDataList", list);
    return writePlist(root);
}

std::string sliceFileText(const std::vector<SliceLevel>& levels) {
    PlistNode list = PlistNode::array();
    for (const SliceLevel& level : levels) list.add(sliceEntryNode(level));
    PlistNode root = PlistNode::dict();
    root.set("LevelDataList", list);
    return writePlist(root);
}

}  // namespace levels
