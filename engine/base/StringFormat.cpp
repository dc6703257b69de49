/*
 * Formats in two passes, one to measure and one to write; a formatting error or empty result gives
 * an empty string.
 */
#include "engine/base/StringFormat.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, ap);
    va_end(ap);
    return out;
}

}  // namespace engine
