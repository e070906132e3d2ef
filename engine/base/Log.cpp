// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/Log.h"

#include <cstdio>

namespace engine {
namespace {
// Keeps the log in one process-wide state, built on first use. The level shortcuts all pass
// through Write, which counts, stores and echoes each message; the queries read that same state.
// Clear resets the entries and counts but leaves the echo switch as it was.
struct LogState {
    std::vector<LogEntry> entries;
    std::size_t counts[3] = {0, 0, 0};
    bool echo = true;
};
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& state = State();
    state.counts[static_cast<int>(level)]++;
    // Once the cap is reached, new messages are dropped and the oldest stay. The count above still
    // rises, so Count can exceed the entries kept and Contains can miss a late message.
    if (state.entries.size() < kMaxKeptEntries) state.entries.push_back({level, std::string(message)});
    if (state.echo) {
        // A string_view need not end in a null character, so its length goes along as the
        // precision, which printf takes as an int.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    }
}

const std::vector<LogEntry>& Log::Entries() { return State().entries; }
std::size_t Log::Count(LogLevel level) { return State().counts[static_cast<int>(level)]; }

bool Log::Contains(std::string_view text, LogLevel level) {
    for (const auto& entry : State().entries)
        if (entry.level == level && entry.message.find(text) != std::string::npos) return true;
    return false;
}
bool Log::Contains(std::string_view text) {
    for (const auto& entry : State().entries)
        if (entry.message.find(text) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    auto& state = State();
    state.entries.clear();
    state.counts[0] = state.counts[1] = state.counts[2] = 0;
}

void Log::SetEcho(bool echo) { State().echo = echo; }

}  // namespace engine
