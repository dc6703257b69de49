#include "engine/base/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal-real syntax, checked before strtod sees the text (strtod also takes blanks,
// hex, "inf" and "nan").
bool isDecimalReal(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

template <typename T, typename Convert>
NumberStatus parseReal(std::string_view text, T maxMagnitude, T& out, Convert convert) {
    if (!isDecimalReal(text)) return NumberStatus::NotANumber;
    const std::string s(text);
    errno = 0;
    char* end = nullptr;
    T v = convert(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return NumberStatus::NotANumber;
    // ERANGE also says "underflow", and a tiny number is still a number: only an infinite
    // result is out of range.
    if (!std::isfinite(v) || std::fabs(v) > maxMagnitude) return NumberStatus::OutOfRange;
    out = v;
    return NumberStatus::Ok;
}

}  // namespace

NumberStatus parseDecimalInteger(std::string_view text, long long min, long long max, long long& out) {
    if (text.empty()) return NumberStatus::NotANumber;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ptr != text.data() + text.size() && ec != std::errc::result_out_of_range)
        return NumberStatus::NotANumber;
    if (ec == std::errc::result_out_of_range) {
        // from_chars stops at the digits; the rest must still be digits for "too big".
        for (const char* p = ptr; p != text.data() + text.size(); ++p)
            if (!isDigit(*p)) return NumberStatus::NotANumber;
        return NumberStatus::OutOfRange;
    }
    if (ec != std::errc()) return NumberStatus::NotANumber;
    if (v < min || v > max) return NumberStatus::OutOfRange;
    out = v;
    return NumberStatus::Ok;
}

NumberStatus parseDecimalReal(std::string_view text, double maxMagnitude, double& out) {
    return parseReal<double>(text, maxMagnitude, out,
                             [](const char* s, char** e) { return std::strtod(s, e); });
}

NumberStatus parseDecimalFloat(std::string_view text, float maxMagnitude, float& out) {
    return parseReal<float>(text, maxMagnitude, out,
                            [](const char* s, char** e) { return std::strtof(s, e); });
}

std::string excerptForMessage(std::string_view text, size_t limit) {
    // The limit is on what the line shows: an escaped byte takes up to four characters.
    std::string out;
    size_t used = 0;
    for (; used < text.size(); ++used) {
        std::string piece = oneLine(text.substr(used, 1));
        if (out.size() + piece.size() > limit) break;
        out += piece;
    }
    if (used < text.size()) out += "...";
    return out;
}

std::string quotedExcerpt(std::string_view text, size_t limit) {
    // Appended piece by piece: GCC 12 at -O3 warns, wrongly, on "'" + std::string("...").
    std::string out(1, '\'');
    out += excerptForMessage(text, limit);
    out += '\'';
    return out;
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace engine
