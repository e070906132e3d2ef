// SPDX-License-Identifier: GPL-3.0-or-later
// A CSV table's text, as a text resource gives it: any bytes either make a reader or are refused
// for two columns of one name (the one error the reader raises). What reads keeps the dialect's
// promises: no usable row starts with an empty cell or "ignore", no cell holds a carriage return
// or a double quote, and every typed read of every cell answers without a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "tests/fuzz/FuzzCheck.h"
#include "toolkit/CSVReader.h"
#include "toolkit/Collections/DuplicateKeyError.h"

using fuzzing::Check;
using toolkit::CSVReader;

namespace {

void CheckRow(const std::vector<std::string>& row) {
    Check(!row.empty(), "a row has a cell");
    Check(!row.front().empty() && row.front() != CSVReader::rowIgnore, "skipped rows are skipped");
    for (const auto& cell : row)
        Check(cell.find_first_of("\r\"") == std::string::npos, "carriage returns and quotes are dropped");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetEcho(false), true);
    (void)quiet;
    engine::Log::Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const CSVReader reader(text);
        Check(reader.HeaderMap.size() == reader.Header.size(), "every column is in the map");
        if (!reader.Header.empty()) CheckRow(reader.Header);
        for (int row = 0; row < reader.RowCount(); ++row) {
            const auto& cells = reader.Data[static_cast<std::size_t>(row)];
            CheckRow(cells);
            // Each of the row's own cells, by its column's name: the work stays in step with the text.
            for (std::size_t col = 0; col < cells.size() && col < reader.Header.size(); ++col) {
                const std::string& name = reader.Header[col];
                Check(reader.GetString(row, name) == cells[col], "a cell reads as it was parsed");
                reader.GetInt(row, name);
                reader.GetFloat(row, name);
                reader.GetBool(row, name);
            }
        }
        Check(!reader.GetString(reader.RowCount(), "any").has_value(), "a row past the end gives the default");
    } catch (const toolkit::DuplicateKeyError& e) {
        Check(std::string_view(e.what()).find("CSVReader") != std::string_view::npos, "the refusal names the reader");
    }
    return 0;
}
