// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/store/PreferenceFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/RegularFile.h"
#include "engine/store/PreferenceStore.h"

namespace engine::preference_files {

std::string ErrnoText(int error) { return std::strerror(error); }

std::string StorePath(const std::string& folder) {
    return (std::filesystem::path(folder) / PreferenceStore::kFileName).string();
}
std::string LockPath(const std::string& folder) {
    return (std::filesystem::path(folder) / PreferenceStore::kLockFileName).string();
}

// Each flush writes a file of its own, "preferences.json.new-<process>-<count>", so that copies of
// the app sharing the folder never write into one another's file. Earlier versions used
// "preferences.json.new" alone; what an interrupted flush of theirs left is cleared the same way.
bool IsTempName(std::string_view name) {
    const std::string prefix = std::string(PreferenceStore::kFileName) + ".new";
    return name.starts_with(prefix) && (name.size() == prefix.size() || name[prefix.size()] == '-');
}

// --- Files ----------------------------------------------------------------------------------

ReadResult ReadFile(const std::string& path, std::string& text, std::string& problem) {
    int error = 0;
    switch (ReadRegularFile(path, kMaxFileBytes, text, error)) {
        case RegularFileRead::Read: return ReadResult::Read;
        case RegularFileRead::CannotOpen:
            // No file there, even when the folder is not one: saving tells what is wrong.
            if (error == ENOENT || error == ENOTDIR) return ReadResult::Absent;
            problem = "it cannot be opened: " + ErrnoText(error);
            return ReadResult::Unreadable;
        case RegularFileRead::NotRegular: problem = "it is not a regular file"; return ReadResult::NotAFile;
        case RegularFileRead::TooLarge:
            problem = "it is larger than the " + std::to_string(kMaxFileBytes >> 20) + " MB a settings file may hold";
            return ReadResult::NotAFile;
        case RegularFileRead::CannotRead: problem = "it cannot be read: " + ErrnoText(error); return ReadResult::Unreadable;
    }
    return ReadResult::Unreadable;
}

WriterLock::~WriterLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool WriterLock::Take(const std::string& folder, bool wait, std::string& problem) {
    const std::string path = LockPath(folder);
    // Not through a link, which could make the file anywhere.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        problem = "cannot open the lock file \"" + path + "\": " + ErrnoText(errno);
        return false;
    }
    for (;;) {
        if (::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) problem = "cannot lock \"" + path + "\": " + ErrnoText(error);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
}

std::vector<std::string> TempFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsTempName(it->path().filename().string())) found.push_back(it->path().string());
    return found;
}

// Only with the lock held: a flush makes its file after taking the lock and renames or removes it
// before letting go, so every flush's file there now is one whose writer died mid-flush.
void RemoveLeftTempFiles(const std::string& folder) {
    for (const auto& temp : TempFilesIn(folder)) ::unlink(temp.c_str());
}

// The contents are made with the lock held, so that what they are made from stays as it is until
// they replace it (whole: see ReplaceRegularFile).
bool ReplaceFile(const std::string& folder, const std::string& path,
                 const std::function<bool(std::string& contents, std::string& problem)>& makeContents,
                 std::string& problem) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);  // a failure shows in open() below
    WriterLock lock;
    if (!lock.Take(folder, true, problem)) return false;
    RemoveLeftTempFiles(folder);
    std::string contents;
    if (!makeContents(contents, problem)) return false;
    problem = ReplaceRegularFile(path, contents);
    return problem.empty();
}

// preferences-damaged-20250101-120000[-N].json, or with a number where that is taken.
std::string AsideName(const std::string& path) {
    return DamagedAsideName(path, [](const std::string& candidate) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(candidate, ec));
    });
}

}  // namespace engine::preference_files
