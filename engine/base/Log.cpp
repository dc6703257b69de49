/*
 * Turns printf-style calls into single escaped lines and hands them to the installed sink, or to
 * stderr when there is none. The public logging functions all pass through vlog, which drops
 * messages below g_level before formatting them. The level and the sink are shared by the whole
 * process and are used without a lock.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/base/NumberText.h"

namespace engine {
namespace {

// A function-local static is built on first use, so logging works even from another file's static
// initializer.
LogSink& sink() {
    static LogSink s;
    return s;
}
LogLevel g_level = LogLevel::Info;

void vlog(LogLevel level, const char* fmt, va_list ap) {
    if (level < g_level) return;
    // Measuring consumes an argument list, so it runs on a copy and leaves ap for the real
    // formatting.
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(line.data(), line.size() + 1, fmt, ap);
    // A file name with a newline in it must not split one message into two lines.
    line = oneLine(line);
    if (sink()) {
        sink()(level, line);
    } else {
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.c_str());
    }
}

}  // namespace

void log(LogLevel level, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vlog(level, fmt, ap);
    va_end(ap);
}

#define ZM_LOG_AT(name, lvl)          \
    void name(const char* fmt, ...) { \
        va_list ap;                   \
        va_start(ap, fmt);            \
        vlog(lvl, fmt, ap);           \
        va_end(ap);                   \
    }
ZM_LOG_AT(logInfo, LogLevel::Info)
ZM_LOG_AT(logWarning, LogLevel::Warning)
ZM_LOG_AT(logError, LogLevel::Error)
#undef ZM_LOG_AT

LogSink setLogSink(LogSink s) {
    // A moved-from std::function has an unspecified state; the assignment on the next line makes
    // it definite again.
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void setLogLevel(LogLevel level) {
    g_level = level;
}
LogLevel getLogLevel() {
    return g_level;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

}  // namespace engine
