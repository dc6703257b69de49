// PlistReader: reads an XML property list (the format of level files, sprite sheets and
// particle systems) into a PlistValue tree. Bad input never crashes: the result then
// carries one line "FILE:LINE: message" and an empty value.
#pragma once

#include <string>
#include <string_view>

#include "engine/io/PlistValue.h"

namespace engine {

struct PlistResult {
    PlistValue value;
    std::string error;  // empty on success

    bool ok() const { return error.empty(); }
};

class PlistReader {
public:
    // Reads the file at a full path (use FileUtils to find an asset first).
    static PlistResult readFile(const std::string& path);
    // Finds the asset through FileUtils and reads it; a missing asset is an error
    // ("asset not found: ..."), with no log line of its own: the caller logs the error.
    static PlistResult readAsset(const std::string& name);
    // Parses text; `name` stands for the file in error messages.
    static PlistResult readString(std::string_view text, const std::string& name = "<string>");

    // Containers nested deeper than this are refused, so a hostile file cannot exhaust
    // the stack.
    static constexpr int kMaxDepth = 200;
    // A file larger than this (16 MiB) is refused before it is read: the level files, the
    // biggest we have, are well under a megabyte.
    static constexpr size_t kMaxFileBytes = 16u << 20;
};

}  // namespace engine
