// PlistValue: one node of a property list as the reader builds it: a dictionary, an
// array, a string, an integer, a real, a boolean, or a date or data block kept as its
// text. Lookups never fail loudly: a missing key or a value of another kind comes back
// as a PlistField whose status and message say which it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PlistLookup { Ok, Missing, WrongType };

// The result of a typed lookup by key. `message` is set when status is not Ok, ready to
// be put on a log line ("key 'Moves' is missing", "key 'Moves' is a dict, not an integer").
template <class T>
struct PlistField {
    T value{};
    PlistLookup status = PlistLookup::Missing;
    std::string message;

    bool ok() const { return status == PlistLookup::Ok; }
    explicit operator bool() const { return ok(); }
};

class PlistValue {
public:
    enum class Type { String, Integer, Real, Bool, Date, Data, Array, Dict };

    PlistValue() = default;  // an empty string
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeBool(bool value);
    static PlistValue makeDate(std::string text);
    static PlistValue makeData(std::string text);  // base64 text, blanks removed
    static PlistValue makeArray(std::vector<PlistValue> items);
    // Keys may come in any order; a repeated key keeps its last value.
    static PlistValue makeDict(std::vector<std::string> keys, std::vector<PlistValue> values);

    Type type() const { return type_; }
    static const char* typeName(Type t);
    const char* typeName() const { return typeName(type_); }

    bool isString() const { return type_ == Type::String; }
    bool isInteger() const { return type_ == Type::Integer; }
    bool isReal() const { return type_ == Type::Real; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isDate() const { return type_ == Type::Date; }
    bool isData() const { return type_ == Type::Data; }
    bool isArray() const { return type_ == Type::Array; }
    bool isDict() const { return type_ == Type::Dict; }

    // The text of a string, date or data value; empty for every other kind.
    const std::string& asString() const;
    // An integer, or a string whose whole text is a decimal integer (level files keep
    // their numbers as strings). nullopt for anything else, or out of the 64-bit range.
    std::optional<int64_t> asInt() const;
    // A real or an integer (or a string holding a number, as asInt).
    std::optional<double> asReal() const;
    std::optional<bool> asBool() const;

    // Elements of an array, or the values of a dictionary in key order; empty otherwise.
    const std::vector<PlistValue>& items() const { return items_; }
    // Keys of a dictionary, sorted, parallel to items(); empty otherwise.
    const std::vector<std::string>& keys() const { return keys_; }
    size_t size() const { return items_.size(); }
    // Array element i, or nullptr when out of range or not an array.
    const PlistValue* at(size_t i) const;

    // The value under key, or nullptr when this is not a dictionary or has no such key.
    const PlistValue* get(std::string_view key) const;
    bool has(std::string_view key) const { return get(key) != nullptr; }

    PlistField<std::string> getString(std::string_view key) const;
    PlistField<int64_t> getInt(std::string_view key) const;  // as asInt
    PlistField<double> getReal(std::string_view key) const;  // as asReal
    PlistField<bool> getBool(std::string_view key) const;
    PlistField<const PlistValue*> getArray(std::string_view key) const;
    PlistField<const PlistValue*> getDict(std::string_view key) const;

    bool operator==(const PlistValue& o) const;

private:
    template <class T, class F>
    PlistField<T> lookup(std::string_view key, const char* wanted, F convert) const;

    Type type_ = Type::String;
    std::string text_;
    int64_t int_ = 0;
    double real_ = 0.0;
    bool bool_ = false;
    std::vector<std::string> keys_;
    std::vector<PlistValue> items_;
};

// Parses a whole string as a decimal integer (optional sign, optional surrounding blanks).
std::optional<int64_t> parsePlistInteger(std::string_view text);

}  // namespace engine
