/*
 * Turns property list XML into a PlistValue tree in two stages: pugixml parses the text into a
 * document, then Converter walks the elements recursively and builds the values. readAsset()
 * resolves a name to a path and calls readFile(), which loads the text and hands it to
 * readString(), where the parsing happens. Errors travel back as a false return with the message
 * in Converter::error, and readString() copies that into the result. The first error ends the
 * conversion, so no partial tree is returned.
 */
#include "engine/io/PlistReader.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>

#include "engine/io/FileUtils.h"

namespace engine {
namespace {

// A short piece of the offending text for the error line, on one line.
std::string excerpt(std::string_view s) {
    std::string out(s.substr(0, 40));
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return out;
}

// State of one conversion. text is a view and name a reference, so both must outlive the
// converter; text is used just to turn offsets into line numbers.
struct Converter {
    std::string_view text;
    const std::string& name;
    std::string error;

    int lineAt(ptrdiff_t offset) const {
        if (offset < 0) return 0;
        size_t end = std::min(static_cast<size_t>(offset), text.size());
        return 1 +
               static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n'));
    }

    // Returns false so that a caller can record the error and leave in one statement. skip moves
    // the reported position on from the start of the node; an unknown offset stays negative and is
    // not shifted.
    bool fail(const pugi::xml_node& at, const std::string& message, ptrdiff_t skip = 0) {
        ptrdiff_t offset = at.offset_debug();
        error = name + ":" + std::to_string(lineAt(offset < 0 ? offset : offset + skip)) + ": " + message;
        return false;
    }

    // Concatenated character data of an element; false if it holds other elements.
    bool textOf(const pugi::xml_node& node, std::string& out) {
        out.clear();
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            // Text can come in several nodes, for instance around a CDATA section:
            // "ab<![CDATA[cd]]>" yields "abcd".
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                out += c.value();
            } else if (c.type() == pugi::node_element) {
                return fail(c, std::string("unexpected <") + c.name() + "> inside <" + node.name() + ">");
            }
        }
        return true;
    }

    // Stray text between the elements of a dict or an array is an error; blanks are not.
    bool onlyBlanks(const pugi::xml_node& c) {
        std::string_view v = c.value();
        size_t first = v.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) return true;
        // Passing first as the skip reports the line of the stray text itself, not that of the
        // blanks before it.
        return fail(c, "unexpected text '" + excerpt(v.substr(first)) + "'", static_cast<ptrdiff_t>(first));
    }

    // Converts one element and, through recursion, what it contains. depth is the number of
    // containers around the node. out is assigned once the whole element has been converted, so
    // after a false return it still holds its former value.
    bool convert(const pugi::xml_node& node, int depth, PlistValue& out) {
        const char* tag = node.name();
        std::string body;
        if (std::strcmp(tag, "string") == 0) {
            if (!textOf(node, body)) return false;
            out = PlistValue::makeString(std::move(body));
        } else if (std::strcmp(tag, "integer") == 0) {
            if (!textOf(node, body)) return false;
            auto v = parsePlistInteger(body);
            if (!v) return fail(node, "bad integer '" + excerpt(body) + "'");
            out = PlistValue::makeInteger(*v);
        } else if (std::strcmp(tag, "real") == 0) {
            if (!textOf(node, body)) return false;
            // Goes through a string value so that <real> follows the same number rules as asReal()
            // on a <string>.
            auto v = PlistValue::makeString(body).asReal();
            if (!v) return fail(node, "bad real '" + excerpt(body) + "'");
            out = PlistValue::makeReal(*v);
        } else if (std::strcmp(tag, "true") == 0 || std::strcmp(tag, "false") == 0) {
            out = PlistValue::makeBool(tag[0] == 't');
        } else if (std::strcmp(tag, "date") == 0) {
            if (!textOf(node, body)) return false;
            out = PlistValue::makeDate(std::move(body));
        } else if (std::strcmp(tag, "data") == 0) {
            if (!textOf(node, body)) return false;
            // Base64 is wrapped and indented by writers; the blanks mean nothing.
            std::erase_if(body, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            // The base64 text is stored as it is, without decoding or checking it.
            out = PlistValue::makeData(std::move(body));
        } else if (std::strcmp(tag, "array") == 0) {
            // The outermost container has depth 0, so 200 nested containers pass (depths 0 to 199)
            // and the next one inside is refused.
            if (depth >= PlistReader::kMaxDepth) return fail(node, "nested too deeply");
            std::vector<PlistValue> items;
            for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
                // Blanks do get here: readString() keeps them where they are the sole content, as
                // in "<array> </array>", which must still read as an empty array.
                if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                    if (!onlyBlanks(c)) return false;
                    continue;
                }
                if (c.type() != pugi::node_element) continue;
                items.emplace_back();
                if (!convert(c, depth + 1, items.back())) return false;
            }
            out = PlistValue::makeArray(std::move(items));
        } else if (std::strcmp(tag, "dict") == 0) {
            if (depth >= PlistReader::kMaxDepth) return fail(node, "nested too deeply");
            std::vector<std::string> keys;
            std::vector<PlistValue> values;
            // Non-null while a key waits for its value. Whenever it is null, keys and values have
            // the same length, which is what lets makeDict() pair them by position.
            pugi::xml_node pendingKey;
            for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
                if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                    if (!onlyBlanks(c)) return false;
                    continue;
                }
                if (c.type() != pugi::node_element) continue;
                bool isKey = std::strcmp(c.name(), "key") == 0;
                if (!pendingKey) {
                    if (!isKey)
                        return fail(c, std::string("expected <key> in <dict>, found <") + c.name() + ">");
                    if (!textOf(c, body)) return false;
                    keys.push_back(body);
                    pendingKey = c;
                    continue;
                }
                // Two keys in a row: the error points at the first one, which lacks the value, not
                // at the second.
                if (isKey) return fail(pendingKey, "key '" + excerpt(keys.back()) + "' has no value");
                values.emplace_back();
                if (!convert(c, depth + 1, values.back())) return false;
                pendingKey = pugi::xml_node();
            }
            // The loop finds a missing value when it meets the next key, so a last key without one
            // must be caught here.
            if (pendingKey) return fail(pendingKey, "key '" + excerpt(keys.back()) + "' has no value");
            out = PlistValue::makeDict(std::move(keys), std::move(values));
        } else {
            return fail(node, std::string("unknown element <") + tag + ">");
        }
        return true;
    }
};

}  // namespace

PlistResult PlistReader::readString(std::string_view text, const std::string& name) {
    PlistResult result;
    Converter conv{text, name, {}};
    pugi::xml_document doc;
    // Keep a string made only of blanks ("<string> </string>") as it is.
    unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
    if (!parsed) {
        result.error = name + ":" + std::to_string(conv.lineAt(parsed.offset)) + ": " + parsed.description();
        return result;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        result.error = name + ":1: no property list in the file";
        return result;
    }
    // The <plist> wrapper is optional: with another root element, such as a bare <dict>, the root
    // itself is converted as the value.
    pugi::xml_node valueNode = root;
    if (std::strcmp(root.name(), "plist") == 0) {
        valueNode = pugi::xml_node();
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                if (!conv.onlyBlanks(c)) {
                    result.error = conv.error;
                    return result;
                }
                continue;
            }
            if (c.type() != pugi::node_element) continue;
            // The wrapper must hold exactly one value; a second element is reported at its own
            // line.
            if (valueNode) {
                conv.fail(c, "more than one value in <plist>");
                result.error = conv.error;
                return result;
            }
            valueNode = c;
        }
        if (!valueNode) {
            conv.fail(root, "<plist> holds no value");
            result.error = conv.error;
            return result;
        }
    }
    if (!conv.convert(valueNode, 0, result.value)) {
        result.error = conv.error;
        result.value = PlistValue();
    }
    return result;
}

PlistResult PlistReader::readAsset(const std::string& name) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.findQuietly(name);
    if (path.empty()) {
        PlistResult r;
        r.error = files.describeMissing(name);
        return r;
    }
    return readFile(path);
}

PlistResult PlistReader::readFile(const std::string& path) {
    std::string err;
    auto text = FileUtils::readWholeFile(path, &err, kMaxFileBytes);
    if (!text) {
        PlistResult r;
        // There is no line number here, since nothing was parsed.
        r.error = path + ": cannot read: " + err;
        return r;
    }
    return readString(*text, path);
}

}  // namespace engine
