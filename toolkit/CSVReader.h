// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reader of comma-separated tables given as one text (typically a text resource): the first
// usable row names the columns, the later usable rows are data, and cells are read by row and
// column name as text, integers, floats or truth values, with defaults for anything missing or
// unreadable.
//
// Its dialect is its own. Rows end at line feeds; carriage returns are dropped everywhere. A
// double quote toggles quoting and is itself dropped, so quotes only protect commas (a doubled
// quote gives nothing). A literal backslash-n in a cell stands for a line break. Cells are not
// trimmed. Rows whose first cell is "ignore" or empty (an empty line among them) are skipped.
// Rows may have any number of cells, matched to columns by position.
//
// Nothing throws except two columns of one name (DuplicateKeyError, from the constructor); a
// text with no usable row gives no columns and no data. All log lines are info lines.
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace toolkit {

class CSVReader {
public:
    static constexpr std::string_view rowIgnore = "ignore";
    static constexpr char fieldDelimiter = ',';
    static constexpr char lineDelimiter = '\n';

    std::vector<std::string> Header;
    std::map<std::string, int, std::less<>> HeaderMap;
    std::vector<std::vector<std::string>> Data;

    explicit CSVReader(std::string_view fileText);

    int RowCount() const { return static_cast<int>(Data.size()); }

    // The column's index; -1 and the line "CSVReader: Failed to find Column NAME" when absent.
    int GetCol(std::string_view name) const;

    // The cell of data row `row` (from 0) in column `field`; defaultValue when the row, the
    // column or the row's cell there is missing.
    std::optional<std::string> GetString(int row, std::string_view field,
                                         std::optional<std::string> defaultValue = std::nullopt) const;
    // The cell as a number: defaultValue for a missing or empty cell, and for one that does not
    // parse (with the line "CSVReader: BAD INT.PARSE ON CELL\nREASON", or FLOAT). Integers:
    // blanks, an optional sign, digits, within 32 bits. Floats: also a '.' part, an exponent,
    // ',' grouping in the whole part, "Infinity" and "NaN"; too large a value is infinite.
    std::int32_t GetInt(int row, std::string_view field, std::int32_t defaultValue = 0) const;
    float GetFloat(int row, std::string_view field, float defaultValue = 0) const;
    // True when the cell, lower-cased, is "1", "t", "true" or "yes".
    bool GetBool(int row, std::string_view field) const;
    // By type: std::int32_t (GetInt, default 0), float (GetFloat, default 0), bool (GetBool);
    // anything else GetString, as a std::string or, without a cell, an empty std::any.
    std::any Get(int row, std::string_view field, const std::type_info& type) const;

    // Every backslash-n pair, left to right, as a line feed.
    static std::string ConvertNewlineStringToChar(std::string_view self);

    // One line's cells by the rules above.
    static std::vector<std::string> ParseRow(std::string_view line);
};

}  // namespace toolkit
