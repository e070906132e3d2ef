// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One data object in a binary file "{0}/{1}.dat" of the persistent data folder
// (engine::Application::persistentDataPath()), {1} the file name.
//
// The file is CBOR: a map of "Type" (the object's short type name, RecordJson::ShortName, so
// that a file of another type is refused rather than misread) and "Data" (the object in the
// persisted form of RecordJson.h).
//
// A file name is outside input: one that would leave the data folder (empty, ".", "..", with a
// '/', a '\' or a NUL) is refused like any other failure, and so is a data file that is a
// symbolic link (a save replaces the link, never what it points to). Save writes a file of its own beside
// the target, syncs it and renames it over the target, so a crash leaves the last good file or
// the new one, never half of one. Save and Load never throw: a failure logs one line and gives
// false or the default value. Main thread only.
//
// Sharing: saves and the moving aside of a damaged file take turns under an advisory lock on the
// data folder. A save first removes what killed saves left (NAME.dat.new-<process>-<count>);
// a file that cannot be read as the object (not CBOR, another type, too deep, not a regular
// file, too large) is read again under the lock and then moved aside as
// NAME-damaged-<date>-<time>.dat, named in the warning, so the next save does not write over it.
//
// Load gives an object type (a record, a list, a string) by reference, a std::shared_ptr<T>
// that is empty when nothing was loaded, so that a caller tells "nothing loaded" from an empty
// record; a number or a truth value, an optional or a pointer comes as itself.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "toolkit/Extensions/StringExtensions.h"
#include "toolkit/Storage/RecordJson.h"

namespace toolkit {

namespace FileSaveDetail {
// The longest file Load reads; a data object is far smaller.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// The file's own map around the record is one level more.
constexpr int kMaxDepth = RecordJson::kMaxDepth + 1;

// Empty when the name stays in the data folder, else why not.
std::string RefusedNameReason(std::string_view fileName);
std::string PathOf(std::string_view fileName);

std::vector<std::uint8_t> Encode(std::string_view typeName, const RecordJson::Json& data);
// The "Data" of a file of that type; throws RecordFormatError naming the fault.
RecordJson::ReadJson Decode(std::string_view bytes, std::string_view typeName);

// Where Save and Load keep the files: the data folder on disk, unless a store is put in its
// place. The fuzz target keeps them in memory, since a write per input would make it several
// times slower; the disk's road is the one the tests check.
class Store {
public:
    virtual ~Store() = default;
    // As engine::ReadRegularFile with links not followed, at most kMaxFileBytes.
    virtual engine::RegularFileRead Read(const std::string& path, std::string& bytes, int& error) = 0;
    // The whole file or none of it; empty on success, else the reason.
    virtual std::string Replace(const std::string& path, const std::vector<std::uint8_t>& bytes) = 0;
    // Runs locked with the writers' lock on the folder held; false, not running it, when the
    // folder takes no lock.
    virtual bool WithLock(const std::string& folder, const std::function<void()>& locked) = 0;
    // Anything at the path, a link included.
    virtual bool Exists(const std::string& path) = 0;
    // 0, else the errno.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
};

// Files as path -> bytes, for one thread; it takes no lock.
class MemoryStore final : public Store {
public:
    std::map<std::string, std::string> files;

    engine::RegularFileRead Read(const std::string& path, std::string& bytes, int& error) override;
    std::string Replace(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
    bool WithLock(const std::string& folder, const std::function<void()>& locked) override;
    bool Exists(const std::string& path) override;
    int Rename(const std::string& from, const std::string& to) override;
};

// Puts a store in the disk's place; nullptr brings the disk back. FileSize always asks the disk.
void UseStore(Store* store);

// With the log lines of FileSaveUtils.
bool SaveBytes(std::string_view fileName, const std::vector<std::uint8_t>& bytes);
// Reads the file and hands its bytes to decode (which throws at bytes that are not the object);
// true when decode took them. A damaged file is moved aside.
bool LoadFile(std::string_view fileName, const std::function<void(std::string_view)>& decode);
void LogLoadFailure(std::string_view fileName, std::string_view reason);
std::string FileSize(std::string_view fileName);
}  // namespace FileSaveDetail

// What FileSaveUtils<T>::Load gives.
template <class T>
using Loaded = std::conditional_t<std::is_class_v<T> && !RecordJson::detail::IsOptional<T>::value &&
                                      !RecordJson::detail::IsSharedPtr<T>::value,
                                  std::shared_ptr<T>, T>;

template <class T>
class FileSaveUtils {
public:
    FileSaveUtils() = delete;

    // Replaces the file with data; false, with the warning "Failed to save file: NAME\nREASON",
    // on any failure (the old file, if any, is then left as it was).
    static bool Save(std::string_view fileName, const T& data) {
        const std::string refused = FileSaveDetail::RefusedNameReason(fileName);
        if (!refused.empty()) {
            engine::Log::Warning(StringExtensions::Concat({"Failed to save file: ", fileName, "\n", refused}));
            return false;
        }
        RecordJson::Json json;
        try {
            json = RecordJson::ToJson(data);
        } catch (const RecordFormatError& e) {
            engine::Log::Warning(StringExtensions::Concat({"Failed to save file: ", fileName, "\n", e.what()}));
            return false;
        }
        return FileSaveDetail::SaveBytes(fileName, FileSaveDetail::Encode(RecordJson::ShortName<T>(), json));
    }

    // The object in the file. The default value (an empty reference for an object type) when
    // there is none (with the info line "Failed to load File NAME. It does not exist.") or it
    // cannot be read as a T (with the warning "Failed to load file: NAME\nREASON").
    static Loaded<T> Load(std::string_view fileName) {
        Loaded<T> data{};
        const bool loaded = FileSaveDetail::LoadFile(fileName, [&data](std::string_view bytes) {
            auto fresh = Made();
            RecordJson::FromJson(FileSaveDetail::Decode(bytes, RecordJson::ShortName<T>()), Object(fresh));
            data = std::move(fresh);
        });
        return loaded ? data : Loaded<T>{};
    }

    // The file's length in KB with two decimals and thousands grouping ("1,234.50 KB"). A
    // missing file throws std::filesystem::filesystem_error, a refused name std::invalid_argument.
    static std::string FileSize(std::string_view fileName) { return FileSaveDetail::FileSize(fileName); }

private:
    static Loaded<T> Made() {
        if constexpr (std::is_same_v<Loaded<T>, T>)
            return T{};
        else
            return std::make_shared<T>();
    }
    static T& Object(Loaded<T>& data) {
        if constexpr (std::is_same_v<Loaded<T>, T>)
            return data;
        else
            return *data;
    }
};

}  // namespace toolkit
