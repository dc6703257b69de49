#include "engine/platform/Dump.h"

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

double dumpNumber(double v) {
    if (!std::isfinite(v)) return 0.0;  // JSON has no NaN; a broken value shows as 0
    double r = std::round(v * 1000.0) / 1000.0;
    // Tiny negatives round to -0.0: -0.0004 is -0.4 after scaling, which rounds to -0.0. That
    // compares equal to 0.0, so the plain zero is returned and no "-0.0" reaches the text.
    return r == 0.0 ? 0.0 : r;
}

DumpJson dumpNode(Node* node) {
    // A null node becomes JSON null, which is how an absent running scene or transition side shows
    // up.
    if (!node) return nullptr;
    DumpJson j;
    j["type"] = node->typeName();
    j["tag"] = node->getTag();
    j["z"] = node->getLocalZOrder();
    j["x"] = dumpNumber(node->getPositionX());
    j["y"] = dumpNumber(node->getPositionY());
    j["anchorX"] = dumpNumber(node->getAnchorPoint().x);
    j["anchorY"] = dumpNumber(node->getAnchorPoint().y);
    j["scaleX"] = dumpNumber(node->getScaleX());
    j["scaleY"] = dumpNumber(node->getScaleY());
    j["rotation"] = dumpNumber(node->getRotation());
    j["opacity"] = static_cast<int>(node->getOpacity());
    j["visible"] = node->isVisible();
    j["actions"] = node->getNumberOfRunningActions();
    NodeInfo info;
    node->describe(info);
    if (!info.image.empty()) j["image"] = info.image;
    if (!info.text.empty()) j["text"] = info.text;
    // A negative enabled means there is no such state to report, so the key is left out; 0 writes
    // false and 1 writes true.
    if (info.enabled >= 0) j["enabled"] = info.enabled != 0;
    DumpJson children = DumpJson::array();
    for (Node* child : node->getSortedChildren()) children.push_back(dumpNode(child));
    j["children"] = std::move(children);
    // A fade holds the two scenes outside its children; a reader of a dump taken mid-fade
    // wants to see both.
    if (auto* t = dynamic_cast<TransitionScene*>(node)) {
        j["inScene"] = dumpNode(t->getInScene());
        j["outScene"] = dumpNode(t->getOutScene());
    }
    return j;
}

DumpJson dumpScene() {
    Director* d = Director::getInstance();
    DumpJson j;
    j["frame"] = d->getTotalFrames();
    j["time"] = dumpNumber(d->getGameTime());
    j["timeScale"] = dumpNumber(d->getTimeScale());
    j["scene"] = dumpNode(d->getRunningScene());
    return j;
}

DumpJson dumpStore() {
    KeyValueStore& store = KeyValueStore::getInstance();
    // Made an object explicitly: a default value is null, and get_ref to the object type below
    // would throw on it, even for an empty store.
    DumpJson j = DumpJson::object();
    // The keys come sorted and distinct, so they are appended as they are: the ordered
    // object's own insertion looks for the key first, which makes a big store quadratic.
    auto& entries = static_cast<DumpJson::object_t::Container&>(j.get_ref<DumpJson::object_t&>());
    const std::vector<std::string> keys = store.allKeys();
    entries.reserve(keys.size());
    for (const std::string& key : keys) entries.emplace_back(key, store.getIntegerForKey(key));
    return j;
}

DumpJson dumpAudio() {
    DumpJson j = DumpJson::array();
    auto* rec = dynamic_cast<RecordingAudioBackend*>(&AudioEngine::getInstance());
    if (!rec) return j;
    for (const AudioRecord& r : rec->records()) {
        DumpJson o;
        o["frame"] = r.frame;
        o["call"] = r.call;
        o["path"] = r.path;
        o["loop"] = r.loop;
        // The id is written for these two calls alone, so readers must treat the key as optional.
        if (r.call == "playEffect" || r.call == "stopEffect") o["id"] = r.id;
        if (r.call == "stopBackgroundMusic") o["release"] = r.release;
        j.push_back(std::move(o));
    }
    return j;
}

std::string dumpText(const DumpJson& json) {
    // A damaged or hand-edited store may hold a key that is not UTF-8: its bad bytes show
    // as U+FFFD, so the dump stays JSON a bug report can carry.
    return json.dump(2, ' ', false, DumpJson::error_handler_t::replace) + "\n";
}

}  // namespace engine
