#pragma once
// One logger for the engine, the command-line tool and the desktop application. Diagnostic
// lines go to standard error by default; the app installs a sink to route them elsewhere.
// Never pass secrets (tokens, keys) to the logger.

#include <functional>
#include <string_view>

namespace nv {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink (an empty function restores standard error). Thread-safe.
void setLogSink(LogSink sink);
// Lines below this level are dropped (default Info; NUVATGIF_DEBUG=1 enables Debug).
void setLogLevel(LogLevel level);
void logLine(LogLevel level, std::string_view line);

inline void logDebug(std::string_view s) { logLine(LogLevel::Debug, s); }
inline void logInfo(std::string_view s) { logLine(LogLevel::Info, s); }
inline void logWarning(std::string_view s) { logLine(LogLevel::Warning, s); }
inline void logError(std::string_view s) { logLine(LogLevel::Error, s); }

}  // namespace nv
