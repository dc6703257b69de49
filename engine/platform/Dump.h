// The JSON state dumps of headless runs: the scene graph, the persistent store and the
// recorded sound calls. Key order is fixed (ordered_json) and every float is rounded to
// three decimals, so two runs of one script give byte-identical text.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Node;

using DumpJson = nlohmann::ordered_json;

// A float as dumps write it: rounded to 3 decimals, -0 written as 0.
double dumpNumber(double v);

// {"type", "tag", "z", "x", "y", "anchorX", "anchorY", "scaleX", "scaleY", "rotation",
//  "opacity", "visible", "actions", ["image"], ["text"], ["enabled"], "children"}.
// Children are in drawing order. A transition adds "inScene" and "outScene".
DumpJson dumpNode(Node* node);
// {"frame", "time", "timeScale", "scene": NODE or null} of the director's running scene.
DumpJson dumpScene();
// Every key of the persistent store with its value, keys sorted.
DumpJson dumpStore();
// Every call the recording audio backend kept since it was installed; [] when another
// backend plays.
DumpJson dumpAudio();

// The text a dump writes: two-space indent, one trailing newline.
std::string dumpText(const DumpJson& json);

}  // namespace engine
