#include "game/shell/IntegerList.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "engine/base/NumberText.h"

namespace shell {

void SeperateStringArr(const std::string& text, std::vector<std::string>& parts, char separator) {
    parts.clear();
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) break;
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start < text.size()) parts.push_back(text.substr(start));
}

void TransferStringToIntArr(const std::string& text, std::vector<int>& values) {
    std::vector<std::string> parts;
    SeperateStringArr(text, parts, ',');
    for (const auto& p : parts) values.push_back(std::atoi(p.c_str()));
}

namespace {

// atoi's reading of one piece, in 64 bits so that a number beyond 32 bits is seen: blanks,
// a sign, the digits, and whatever follows ignored. nullopt when the digits overflow.
std::optional<long long> atoiValue(const std::string& piece) {
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    long long v = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        v = v * 10 + (piece[i] - '0');
        if (v > static_cast<long long>(INT32_MAX) + 1) return std::nullopt;
    }
    return negative ? -v : v;
}

}  // namespace

bool ParseIntegerList(const std::string& text, size_t maxItems, std::vector<int>& values, std::string& why) {
    values.clear();
    // Count first: a list far too long is refused before any of it is read.
    size_t items = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
    if (!text.empty() && text.back() != ',') ++items;
    if (items > maxItems) {
        why = std::to_string(items) + " numbers, more than the " + std::to_string(maxItems) + " it may hold";
        return false;
    }
    std::vector<std::string> parts;
    SeperateStringArr(text, parts, ',');
    values.reserve(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        auto v = atoiValue(parts[i]);
        if (!v || *v < INT32_MIN || *v > INT32_MAX) {
            why = "item " + std::to_string(i + 1) + " '" + engine::excerptForMessage(parts[i]) +
                  "' is beyond the 32-bit range";
            values.clear();
            return false;
        }
        values.push_back(static_cast<int>(*v));
    }
    return true;
}

}  // namespace shell
