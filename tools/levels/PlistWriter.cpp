/*
 * Turns a tree of PlistNode values into XML property list text. Callers build the tree from the
 * three factories with add and set, then writePlist puts the fixed header and footer around one
 * recursive walk. Nothing but the tree feeds the output, which is why equal trees give equal
 * bytes.
 */
#include "tools/levels/PlistWriter.h"

namespace levels {

// Keeps the text raw, as escaping happens on writing; text escaped beforehand would be escaped
// twice.
PlistNode PlistNode::string(std::string s) {
    PlistNode n;
    n.kind = Kind::String;
    n.text = std::move(s);
    return n;
}

PlistNode PlistNode::array() {
    PlistNode n;
    n.kind = Kind::Array;
    return n;
}

PlistNode PlistNode::dict() {
    PlistNode n;
    n.kind = Kind::Dict;
    return n;
}

namespace {

// Works one character at a time, so the & of an inserted entity is never escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". Other bytes pass unchanged and must already be UTF-8, as the header
// declares.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reads only the member that belongs to the node's kind; items added to a String node, say, are
// not written.
void write(const PlistNode& n, int depth, std::string& out) {
    std::string pad(static_cast<size_t>(depth), '\t');
    switch (n.kind) {
        case PlistNode::Kind::String:
            out += pad + "<string>" + escape(n.text) + "</string>\n";
            break;
        case PlistNode::Kind::Array:
            if (n.items.empty()) {
                out += pad + "<array/>\n";
                break;
            }
            out += pad + "<array>\n";
            for (const PlistNode& item : n.items) write(item, depth + 1, out);
            out += pad + "</array>\n";
            break;
        case PlistNode::Kind::Dict:
            if (n.entries.empty()) {
                out += pad + "<dict/>\n";
                break;
            }
            out += pad + "<dict>\n";
            // Entries are not checked for duplicates, so a key set twice appears twice.
            for (const auto& [key, value] : n.entries) {
                // The extra tab lines the key up with its value, which is written at depth + 1.
                out += pad + "\t<key>" + escape(key) + "</key>\n";
                write(value, depth + 1, out);
            }
            out += pad + "</dict>\n";
            break;
    }
}

}  // namespace

std::string writePlist(const PlistNode& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    write(root, 0, out);
    out += "</plist>\n";
    return out;
}

// Commas go only between values: {4, 0, 12} gives "4,0,12", and an empty list gives an empty
// string.
std::string joinInts(const std::vector<int>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

}  // namespace levels
