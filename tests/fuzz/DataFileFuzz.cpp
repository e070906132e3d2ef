// SPDX-License-Identifier: GPL-3.0-or-later
// A data file's bytes, as FileSaveUtils finds them in the data folder: any bytes either load as
// the record or give nothing (an empty reference) with one warning line; what loads encodes and
// decodes again as the same record. The files are kept in memory: writing each input to the disk
// would make the run several times slower.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "tests/fuzz/FuzzCheck.h"
#include "toolkit/Storage/FileSaveUtils.h"
#include "toolkit/Storage/RecordJson.h"
#include "toolkit/Storage/SerializableDictionary.h"
#include "toolkit/Storage/StatIntegerKeeper.h"
#include "toolkit/Storage/StatStringKeeper.h"

using fuzzing::Check;
namespace RecordJson = toolkit::RecordJson;

namespace fuzz_data_file {

// Every kind the persisted form knows, nested.
struct FuzzRecord {
    std::int32_t Small = 0;
    std::int64_t Large = 0;
    std::uint8_t Byte = 0;
    double Real = 0;
    bool Flag = false;
    std::optional<std::string> Name;
    std::vector<std::vector<std::int32_t>> Grid;
    // Lets a record hold another of its own kind, as deep as the file says; null ends the chain.
    std::shared_ptr<FuzzRecord> Next;
};
// The keys must match those in LoadFields. A field written here but not taken there would come
// back as its default, and the two encodings compared in LoadAs could differ.
void SaveFields(RecordJson::Json& object, const FuzzRecord& r) {
    RecordJson::Put(object, "Small", r.Small);
    RecordJson::Put(object, "Large", r.Large);
    RecordJson::Put(object, "Byte", r.Byte);
    RecordJson::Put(object, "Real", r.Real);
    RecordJson::Put(object, "Flag", r.Flag);
    RecordJson::Put(object, "Name", r.Name);
    RecordJson::Put(object, "Grid", r.Grid);
    RecordJson::Put(object, "Next", r.Next);
}
void LoadFields(const RecordJson::ReadJson& object, FuzzRecord& r) {
    RecordJson::Take(object, "Small", r.Small);
    RecordJson::Take(object, "Large", r.Large);
    RecordJson::Take(object, "Byte", r.Byte);
    RecordJson::Take(object, "Real", r.Real);
    RecordJson::Take(object, "Flag", r.Flag);
    RecordJson::Take(object, "Name", r.Name);
    RecordJson::Take(object, "Grid", r.Grid);
    RecordJson::Take(object, "Next", r.Next);
}

}  // namespace fuzz_data_file

namespace {

using Dictionary = toolkit::SerializableDictionary<std::string, std::int32_t>;
toolkit::FileSaveDetail::MemoryStore g_store;
std::string g_folder;

// The data folder is a real one, empty, since the engine makes it when asked for it; the files
// stay in the store.
void UseMemory() {
    toolkit::FileSaveDetail::UseStore(&g_store);
    std::string folder = (std::filesystem::temp_directory_path() / "fuzz-data-file-XXXXXX").string();
    Check(::mkdtemp(folder.data()) != nullptr, "a data folder");
    g_folder = folder;
    // Gone with the run, so that replays leave nothing in the temporary folder.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    engine::Application::SetPersistentDataPath(folder);
    engine::Log::SetEcho(false);
}

// The bytes the record is saved as.
template <class T>
std::vector<std::uint8_t> Encoded(const T& record) {
    return toolkit::FileSaveDetail::Encode(RecordJson::ShortName<T>(), RecordJson::ToJson(record));
}

// A refused file is moved aside: each type reads the input afresh, and what was moved goes.
void WriteInput(const std::uint8_t* data, std::size_t size) {
    g_store.files.clear();
    g_store.files.emplace(toolkit::FileSaveDetail::PathOf("fuzzed"),
                          std::string(reinterpret_cast<const char*>(data), size));
}

template <class T>
void LoadAs(const std::uint8_t* data, std::size_t size) {
    WriteInput(data, size);
    const char* fileName = "fuzzed";
    engine::Log::Clear();
    const std::shared_ptr<T> loaded = toolkit::FileSaveUtils<T>::Load(fileName);
    const auto& entries = engine::Log::Entries();
    if (!entries.empty()) {
        Check(entries.size() == 1 && entries[0].level == engine::LogLevel::Warning, "a refused file gives one warning");
        Check(entries[0].message.rfind("Failed to load file: ", 0) == 0, "the warning is the load failure's line");
        Check(loaded == nullptr, "a refused file gives nothing");
        return;
    }
    Check(loaded != nullptr, "a file that loads gives its record");
    const std::vector<std::uint8_t> bytes = Encoded(*loaded);
    const std::string text(bytes.begin(), bytes.end());
    T again;
    try {
        RecordJson::FromJson(toolkit::FileSaveDetail::Decode(text, RecordJson::ShortName<T>()), again);
    } catch (const toolkit::RecordFormatError&) {
        Check(false, "an encoded record decodes again");
    }
    Check(Encoded(again) == bytes, "a record decoded again encodes the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (UseMemory(), true);
    (void)ready;
    LoadAs<fuzz_data_file::FuzzRecord>(data, size);
    LoadAs<Dictionary>(data, size);
    LoadAs<toolkit::StatIntegerKeeper>(data, size);
    LoadAs<toolkit::StatStringKeeper>(data, size);
    return 0;
}
