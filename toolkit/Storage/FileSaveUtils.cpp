#include "toolkit/Storage/FileSaveUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/RegularFile.h"

namespace toolkit::FileSaveDetail {
namespace {

using ReadJson = RecordJson::ReadJson;

std::string ErrnoText(int error) { return std::strerror(error); }

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A file of this save's own beside the target (O_EXCL: never one that is there already).
int CreateAside(const std::string& path, std::string& aside) {
    static unsigned count = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        aside = path;
        aside += ".new-";
        aside += std::to_string(::getpid());
        aside += '-';
        aside += std::to_string(count++);
        const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Write aside, sync, rename over, sync the folder: the path names the complete old file or the
// complete new one at every moment. Empty on success, else the reason.
std::string ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string aside;
    const int fd = CreateAside(path, aside);
    if (fd < 0) return StringExtensions::Concat({"cannot create \"", aside, "\": ", ErrnoText(errno)});
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(aside.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(aside.c_str());
        return ErrnoText(error);
    }
    // Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace

std::string RefusedNameReason(std::string_view fileName) {
    if (fileName.empty()) return "the file name is empty";
    if (fileName == "." || fileName == "..")
        return StringExtensions::Concat({"the file name \"", fileName, "\" names a folder"});
    if (fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return "the file name holds a path separator or a NUL and would leave the data folder";
    return {};
}

std::string PathOf(std::string_view fileName) {
    return StringExtensions::FormatWith("{0}/{1}.dat", engine::Application::persistentDataPath(), fileName);
}

std::vector<std::uint8_t> Encode(std::string_view typeName, const RecordJson::Json& data) {
    RecordJson::Json file = RecordJson::Json::object();
    file["Type"] = std::string(typeName);
    file["Data"] = data;
    return RecordJson::Json::to_cbor(file);
}

ReadJson Decode(std::string_view bytes, std::string_view typeName) {
    ReadJson file;
    try {
        file = RecordJson::detail::ParseNested(bytes, true, kMaxDepth);
    } catch (const ReadJson::exception& e) {
        throw RecordFormatError(std::string("it is not a data file: ") + e.what());
    }
    const auto type = file.is_object() ? file.find("Type") : file.end();
    const auto data = file.is_object() ? file.find("Data") : file.end();
    if (type == file.end() || !type->is_string() || data == file.end())
        throw RecordFormatError("it is not a data file: no type and data in it");
    if (type->get_ref<const std::string&>() != typeName)
        throw RecordFormatError(
            StringExtensions::Concat({"it holds a ", type->get_ref<const std::string&>(), ", not a ", typeName}));
    return std::move(*data);
}

bool SaveBytes(std::string_view fileName, const std::vector<std::uint8_t>& bytes) {
    const std::string problem = ReplaceFile(PathOf(fileName), bytes);
    if (problem.empty()) return true;
    engine::Log::Warning(StringExtensions::Concat({"Failed to save file: ", fileName, "\n", problem}));
    return false;
}

void LogLoadFailure(std::string_view fileName, std::string_view reason) {
    engine::Log::Warning(StringExtensions::Concat({"Failed to load file: ", fileName, "\n", reason}));
}

LoadResult LoadBytes(std::string_view fileName, std::string& bytes) {
    const std::string refused = RefusedNameReason(fileName);
    if (!refused.empty()) {
        LogLoadFailure(fileName, refused);
        return LoadResult::Failed;
    }
    int error = 0;
    switch (engine::ReadRegularFile(PathOf(fileName), kMaxFileBytes, bytes, error)) {
        case engine::RegularFileRead::Read:
            return LoadResult::Read;
        case engine::RegularFileRead::CannotOpen:
            if (error == ENOENT) {
                engine::Log::Info(
                    StringExtensions::FormatWith("Failed to load File {0}. It does not exist.", fileName));
                return LoadResult::Missing;
            }
            LogLoadFailure(fileName, StringExtensions::Concat({"it cannot be opened: ", ErrnoText(error)}));
            return LoadResult::Failed;
        case engine::RegularFileRead::NotRegular:
            LogLoadFailure(fileName, "it is not a regular file");
            break;
        case engine::RegularFileRead::TooLarge:
            LogLoadFailure(
                fileName, StringExtensions::Concat({"it is larger than ", std::to_string(kMaxFileBytes >> 20), " MB"}));
            break;
        case engine::RegularFileRead::CannotRead:
            LogLoadFailure(fileName, StringExtensions::Concat({"it cannot be read: ", ErrnoText(error)}));
            break;
    }
    return LoadResult::Failed;
}

std::string FileSize(std::string_view fileName) {
    const std::string refused = RefusedNameReason(fileName);
    if (!refused.empty()) throw std::invalid_argument(StringExtensions::Concat({"FileSaveUtils.FileSize: ", refused}));
    const auto bytes = std::filesystem::file_size(PathOf(fileName));
    return StringExtensions::FormatWith("{0:N2} KB", static_cast<float>(bytes) * (1.0f / 1024.0f));
}

}  // namespace toolkit::FileSaveDetail
