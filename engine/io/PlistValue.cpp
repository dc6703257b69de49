/*
 * Builds the nodes of a property list tree and answers questions about them. The make functions
 * produce a node of one type, filling just the member that type uses, and makeDict also sorts its
 * keys, an order that the binary search in get() and the comparison in operator== both depend on.
 * The typed getters by key run through lookup(), which finds the node with get(), passes it to a
 * converter and turns a failure into a status and a message. Numbers written as strings are parsed
 * at the moment they are asked for, so the node itself stays a string.
 */
#include "engine/io/PlistValue.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace engine {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be consumed: "1.5" gives 1.5, while "1.5x" or a text with a NUL
// inside stops strtod early and gives nullopt. A magnitude too large for a double comes back from
// strtod as infinity and is refused by the finite check.
std::optional<double> parseReal(std::string_view text) {
    std::string s(trim(text));
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
    // strtod also reads "nan" and "inf"; no property list of ours means either.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<int64_t> parsePlistInteger(std::string_view text) {
    std::string_view s = trim(text);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A lone sign has no digits left here; without this test "-" would come out as 0.
    if (s.empty()) return std::nullopt;
    // Accumulate as a negative number so that INT64_MIN fits.
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        int d = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With v at
        // -922337203685477580, the digit 8 passes and reaches INT64_MIN exactly; for 9 the limit
        // is -922337203685477579, so the text is refused.
        if (v < (INT64_MIN + d) / 10) return std::nullopt;
        v = v * 10 - d;
    }
    if (!negative) {
        // INT64_MIN has no positive counterpart: "9223372036854775808" is out of range, though the
        // same digits after a minus sign are accepted.
        if (v == INT64_MIN) return std::nullopt;
        v = -v;
    }
    return v;
}

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeInteger(int64_t value) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.int_ = value;
    return v;
}
PlistValue PlistValue::makeReal(double value) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = value;
    return v;
}
PlistValue PlistValue::makeBool(bool value) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = value;
    return v;
}
PlistValue PlistValue::makeDate(std::string text) {
    PlistValue v = makeString(std::move(text));
    v.type_ = Type::Date;
    return v;
}
PlistValue PlistValue::makeData(std::string text) {
    PlistValue v = makeString(std::move(text));
    v.type_ = Type::Data;
    return v;
}
PlistValue PlistValue::makeArray(std::vector<PlistValue> items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.items_ = std::move(items);
    return v;
}

// Sorts indices rather than the pairs themselves, so each key stays beside its value. Keys b, a, b
// with values 1, 2, 3 are visited as a, b, b: the second b overwrites 1 with 3, leaving a=2, b=3.
// When the vectors differ in length, the surplus of the longer one is dropped.
PlistValue PlistValue::makeDict(std::vector<std::string> keys, std::vector<PlistValue> values) {
    PlistValue v;
    v.type_ = Type::Dict;
    size_t n = std::min(keys.size(), values.size());
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so that among equal keys the last one written ends up last and wins.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    v.keys_.reserve(n);
    v.items_.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        size_t i = order[k];
        if (!v.keys_.empty() && v.keys_.back() == keys[i]) {
            v.items_.back() = std::move(values[i]);
            continue;
        }
        v.keys_.push_back(std::move(keys[i]));
        v.items_.push_back(std::move(values[i]));
    }
    return v;
}

// The names carry their article because lookup() puts them straight into its messages.
const char* PlistValue::typeName(Type t) {
    switch (t) {
        case Type::String:
            return "a string";
        case Type::Integer:
            return "an integer";
        case Type::Real:
            return "a real";
        case Type::Bool:
            return "a boolean";
        case Type::Date:
            return "a date";
        case Type::Data:
            return "a data block";
        case Type::Array:
            return "an array";
        case Type::Dict:
            return "a dict";
    }
    return "?";
}

const std::string& PlistValue::asString() const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string kEmpty;
    return (type_ == Type::String || type_ == Type::Date || type_ == Type::Data) ? text_ : kEmpty;
}

std::optional<int64_t> PlistValue::asInt() const {
    if (type_ == Type::Integer) return int_;
    if (type_ == Type::String) return parsePlistInteger(text_);
    return std::nullopt;
}

std::optional<double> PlistValue::asReal() const {
    if (type_ == Type::Real) return real_;
    // Beyond 2^53 a double cannot hold every integer, so a large value may be rounded.
    if (type_ == Type::Integer) return static_cast<double>(int_);
    if (type_ == Type::String) return parseReal(text_);
    return std::nullopt;
}

// Unlike the numbers, a boolean is not read from text: the string "true" gives nullopt.
std::optional<bool> PlistValue::asBool() const {
    if (type_ == Type::Bool) return bool_;
    return std::nullopt;
}

const PlistValue* PlistValue::at(size_t i) const {
    if (type_ != Type::Array || i >= items_.size()) return nullptr;
    return &items_[i];
}

// The pointer leads into this node's own items_, so it is good only while this node lives and is
// not assigned to.
const PlistValue* PlistValue::get(std::string_view key) const {
    if (type_ != Type::Dict) return nullptr;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                               [](const std::string& a, std::string_view b) { return a < b; });
    if (it == keys_.end() || *it != key) return nullptr;
    return &items_[static_cast<size_t>(it - keys_.begin())];
}

// The converter returns an optional, and an empty one means the wrong type. getInt on the string
// "12.5" under Moves thus gives "key 'Moves' is a string, not an integer ('12.5')".
template <class T, class F>
PlistField<T> PlistValue::lookup(std::string_view key, const char* wanted, F convert) const {
    PlistField<T> f;
    const PlistValue* v = get(key);
    if (!v) {
        f.status = PlistLookup::Missing;
        f.message = type_ == Type::Dict
                        ? "key '" + std::string(key) + "' is missing"
                        : "key '" + std::string(key) + "' looked up in " + typeName() + ", not a dict";
        return f;
    }
    if (auto got = convert(*v)) {
        f.value = *got;
        f.status = PlistLookup::Ok;
        return f;
    }
    f.status = PlistLookup::WrongType;
    f.message = "key '" + std::string(key) + "' is " + v->typeName() + ", not " + wanted;
    if (v->isString() && std::string_view(wanted) != "a string") {
        // Quote a short, single-line piece of the text: it is what a person must fix.
        std::string piece = v->text_.substr(0, 40);
        for (char& c : piece) {
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative there and be blanked as control characters.
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        }
        f.message += " ('" + piece + "')";
    }
    return f;
}

PlistField<std::string> PlistValue::getString(std::string_view key) const {
    return lookup<std::string>(key, "a string", [](const PlistValue& v) -> std::optional<std::string> {
        if (v.isString()) return v.text_;
        return std::nullopt;
    });
}

PlistField<int64_t> PlistValue::getInt(std::string_view key) const {
    return lookup<int64_t>(key, "an integer", [](const PlistValue& v) { return v.asInt(); });
}

PlistField<double> PlistValue::getReal(std::string_view key) const {
    return lookup<double>(key, "a number", [](const PlistValue& v) { return v.asReal(); });
}

PlistField<bool> PlistValue::getBool(std::string_view key) const {
    return lookup<bool>(key, "a boolean", [](const PlistValue& v) { return v.asBool(); });
}

// The field's value points at the node inside the tree, not at a copy, and stays null when the
// lookup fails.
PlistField<const PlistValue*> PlistValue::getArray(std::string_view key) const {
    return lookup<const PlistValue*>(key, "an array",
                                     [](const PlistValue& v) -> std::optional<const PlistValue*> {
                                         if (v.isArray()) return &v;
                                         return std::nullopt;
                                     });
}

PlistField<const PlistValue*> PlistValue::getDict(std::string_view key) const {
    return lookup<const PlistValue*>(key, "a dict",
                                     [](const PlistValue& v) -> std::optional<const PlistValue*> {
                                         if (v.isDict()) return &v;
                                         return std::nullopt;
                                     });
}

// Types must match first, so the integer 1 differs from the real 1.0 and from the string "1".
// Dictionaries compare equal whatever order their keys were given in, since makeDict has sorted
// them.
bool PlistValue::operator==(const PlistValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::String:
        case Type::Date:
        case Type::Data:
            return text_ == o.text_;
        case Type::Integer:
            return int_ == o.int_;
        case Type::Real:
            return real_ == o.real_;
        case Type::Bool:
            return bool_ == o.bool_;
        case Type::Array:
            return items_ == o.items_;
        case Type::Dict:
            return keys_ == o.keys_ && items_ == o.items_;
    }
    return false;
}

}  // namespace engine
