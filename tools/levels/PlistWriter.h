// PlistWriter: writes the XML property lists our level files are made of, byte for byte
// the same for the same input (tabs for indentation, keys in the order given), so the
// committed files only change when the design does.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace levels {

// A node of a level file: the files only hold dictionaries of strings inside arrays.
struct PlistNode {
    // A key and its value. Its own type, declared here and defined below: a std::pair of
    // the node inside the node is an incomplete type that clang's checks refuse.
    struct Entry;

    enum class Kind { String, Array, Dict } kind = Kind::String;
    std::string text;              // String
    std::vector<PlistNode> items;  // Array
    std::vector<Entry> entries;    // Dict, in writing order

    static PlistNode string(std::string s);
    static PlistNode array();
    static PlistNode dict();
    void add(PlistNode item);
    void set(std::string key, PlistNode value);
};

struct PlistNode::Entry {
    std::string first;
    PlistNode second;
};

inline void PlistNode::add(PlistNode item) {
    items.push_back(std::move(item));
}
inline void PlistNode::set(std::string key, PlistNode value) {
    entries.push_back({std::move(key), std::move(value)});
}

std::string writePlist(const PlistNode& root);

// "1,2,3": the integer lists of the level files.
std::string joinInts(const std::vector<int>& values);

}  // namespace levels
