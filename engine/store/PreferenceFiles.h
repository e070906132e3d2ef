// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preference store's durable file helpers: reading the file, writing it aside and renaming it
// over, and the writers' lock beside it. Private to the store.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::preference_files {

std::string ErrnoText(int error);
std::string StorePath(const std::string& folder);
std::string LockPath(const std::string& folder);
bool IsTempName(std::string_view name);

// Settings are small; a file far larger is damaged, and reading it whole would take the memory
// of a small device.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// Unreadable is a file that is there but that this process cannot read (no permission, an I/O
// error): it may be good, so it stays where it is. NotAFile is damaged like a bad text.
enum class ReadResult { Absent, Read, NotAFile, Unreadable };

ReadResult ReadFile(const std::string& path, std::string& text, std::string& problem);

// The writers' lock: flock on the lock file beside the store, held from creating a flush's file to
// renaming or removing it, and while a damaged file is read again and moved aside. The kernel
// releases it when its holder dies. The lock file is never removed: a copy of the app could
// otherwise lock a file that the next one no longer finds.
class WriterLock {
public:
    WriterLock() = default;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock();

    // Waits for the lock, or with wait false gives up at once when someone holds it. False
    // without a problem means it was held.
    bool Take(const std::string& folder, bool wait, std::string& problem);

private:
    int fd_ = -1;
};

std::vector<std::string> TempFilesIn(const std::string& folder);
void RemoveLeftTempFiles(const std::string& folder);
bool ReplaceFile(const std::string& folder, const std::string& path,
                 const std::function<bool(std::string& contents, std::string& problem)>& makeContents,
                 std::string& problem);
std::string AsideName(const std::string& path);

}  // namespace engine::preference_files
