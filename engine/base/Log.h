// The engine's log: one line per message, with a level. Tests install a sink to read
// the lines; the default sink writes to stderr.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using LogSink = std::function<void(LogLevel, const std::string&)>;

// printf-style; the line gets no trailing newline from the caller.
void log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink (an empty function restores stderr). Returns the previous one.
LogSink setLogSink(LogSink sink);
// Lines below this level are dropped (default Info).
void setLogLevel(LogLevel level);
LogLevel getLogLevel();
const char* logLevelName(LogLevel level);

}  // namespace engine
