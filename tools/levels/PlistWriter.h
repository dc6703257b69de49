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
    enum class Kind { String, Array, Dict } kind = Kind::String;
    std::string text;                                        // String
    std::vector<PlistNode> items;                            // Array
    std::vector<std::pair<std::string, PlistNode>> entries;  // Dict, in writing order

    static PlistNode string(std::string s);
    static PlistNode array();
    static PlistNode dict();
    void add(PlistNode item) { items.push_back(std::move(item)); }
    void set(std::string key, PlistNode value) { entries.emplace_back(std::move(key), std::move(value)); }
};

std::string writePlist(const PlistNode& root);

// "1,2,3": the integer lists of the level files.
std::string joinInts(const std::vector<int>& values);

}  // namespace levels
