// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's log: one plain line per event at info, warning or error level.
// Lines go to standard error (and the platform log) and are kept in memory so that
// tests and the --stats report can read them. Not thread-safe: main thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Everything logged since the last Clear(), oldest first. Valid until the next log call.
    static const std::vector<LogEntry>& Entries();
    static std::size_t Count(LogLevel level);
    // True when some entry of that level contains the text.
    static bool Contains(std::string_view text, LogLevel level);
    static bool Contains(std::string_view text);
    static void Clear();

    // Tests silence the echo to standard error; the entries are kept either way.
    static void SetEcho(bool echo);
    // Kept entries are capped so that a long run cannot grow without bound.
    static constexpr std::size_t kMaxKeptEntries = 10000;
};

}  // namespace engine
