#include "game/shell/IntegerList.h"

#include <cstdlib>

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

}  // namespace shell
