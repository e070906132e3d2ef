// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/CSVReader.h"

#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "toolkit/Collections/DuplicateKeyError.h"
#include "toolkit/Extensions/StringExtensions.h"

namespace toolkit {
namespace {

// Turns comma-separated text into a header and rows of string cells, and converts cells on demand.
// The constructor cuts the text into lines, passes each through ParseRow and then indexes the
// column names in HeaderMap. GetString makes the range checks, and the typed getters build on it.
// ParseInt and ParseFloat return a reason instead of throwing, which GetInt and GetFloat log
// before falling back to the default.
constexpr std::string_view kBadFormat = "Input string was not in a correct format.";

// Spelled out rather than left to std::isspace, which depends on the locale and is undefined for
// negative char values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text, so it must not outlive it; an all-blank text gives
// an empty view.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Changes A to Z only; other bytes, such as those of UTF-8 letters, pass through unchanged.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Empty on success, else the reason.
std::string ParseInt(std::string_view text, std::int32_t& value) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches a blank text as well as a lone sign.
    if (text.empty()) return std::string(kBadFormat);
    // The whole text is checked before its range, so "99999999999x" is reported as badly formed
    // and not as too large.
    for (char c : text)
        if (!IsDigit(c)) return std::string(kBadFormat);
    // Digits only, read as a magnitude so that -2147483648 fits.
    std::uint64_t magnitude = 0;
    for (char c : text) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the magnitude never passes 21474836489 and cannot wrap,
        // however long the text is.
        if (magnitude > 2147483648ull) return "Value was either too large or too small for an Int32.";
    }
    // 2147483648 gets through the loop but is valid only with a minus sign.
    if (!negative && magnitude > 2147483647ull) return "Value was either too large or too small for an Int32.";
    // Negated in 64 bits, because 2147483648 itself does not fit in an int32_t.
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return {};
}

// Empty on success, else the reason. The grammar is checked here and the digits handed to
// strtof in a form that reads the same in every locale that uses '.' (the C locale is ours).
std::string ParseFloat(std::string_view text, float& value) {
    text = Trimmed(text);
    std::string plain;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        plain += text.front();
        text.remove_prefix(1);
    }
    // The sign is already off, so "-Infinity" matches too; a sign before "NaN" is accepted and has
    // no effect.
    const std::string word = Lower(text);
    if (word == "infinity" || word == "nan") {
        const bool negative = !plain.empty() && plain.front() == '-';
        if (word == "nan")
            value = std::numeric_limits<float>::quiet_NaN();
        else
            value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return {};
    }
    std::size_t i = 0;
    // Set by a digit on either side of the point, so "5." and ".5" pass while "." fails. It also
    // keeps a comma from coming first: "1,234" reads as 1234, but ",5" is refused.
    bool digits = false;
    // The whole part, where ',' groups digits.
    for (; i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && digits)); ++i) {
        if (text[i] != ',') plain += text[i];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        plain += text[i++];
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            plain += text[i];
            digits = true;
        }
    }
    if (!digits) return std::string(kBadFormat);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        const std::size_t exponentStart = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) plain += text[i];
        // Refuses "1e" and "1e+", which strtof would read as 1 while ignoring the rest.
        if (i == exponentStart) return std::string(kBadFormat);
    }
    // Anything left over fails the whole cell, as in "1.5x" or a comma after the point.
    if (i != text.size()) return std::string(kBadFormat);
    // By now "-1,234.5e1" has become "-1234.5e1", which gives -12345.
    value = std::strtof(plain.c_str(), nullptr);
    return {};
}

}  // namespace

std::string CSVReader::ConvertNewlineStringToChar(std::string_view self) {
    std::string result;
    result.reserve(self.size());
    for (std::size_t i = 0; i < self.size(); ++i) {
        // There is no escape for the pair: two backslashes and an n give one backslash and a line
        // feed. A backslash at the very end is kept.
        if (self[i] == '\\' && i + 1 < self.size() && self[i + 1] == 'n') {
            result += '\n';
            ++i;
        } else {
            result += self[i];
        }
    }
    return result;
}

std::vector<std::string> CSVReader::ParseRow(std::string_view line) {
    std::vector<std::string> row;
    std::string cell;
    // Starts false for each line, so an unclosed quote affects only the rest of its own line. For
    // example, a,"b,c", gives the three cells a, then b,c and an empty one.
    bool quoted = false;
    for (char c : line) {
        if (c == '\r') continue;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == fieldDelimiter && !quoted) {
            row.push_back(ConvertNewlineStringToChar(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    // No delimiter follows the last cell, so it is added here. Even an empty line thus gives one
    // cell, which the constructor relies on when it calls front().
    row.push_back(ConvertNewlineStringToChar(cell));
    return row;
}

CSVReader::CSVReader(std::string_view fileText) {
    bool haveHeader = false;
    std::size_t start = 0;
    for (;;) {
        // Lines are cut before quotes are looked at, so a quoted cell cannot contain a real line
        // feed.
        const std::size_t end = fileText.find(lineDelimiter, start);
        const std::string_view line =
            fileText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        auto row = ParseRow(line);
        if (!row.front().empty() && row.front() != rowIgnore) {
            if (haveHeader) {
                Data.push_back(std::move(row));
            } else {
                Header = std::move(row);
                haveHeader = true;
            }
        }
        // Tested after the row is handled, so a last line without a line feed still counts.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Empty names count as well: a header ending in two commas has two columns named "" and
    // throws.
    for (std::size_t i = 0; i < Header.size(); ++i) {
        if (!HeaderMap.emplace(Header[i], static_cast<int>(i)).second)
            throw DuplicateKeyError("CSVReader: two columns are named " + Header[i]);
    }
}

int CSVReader::GetCol(std::string_view name) const {
    const auto it = HeaderMap.find(name);
    if (it != HeaderMap.end()) return it->second;
    engine::Log::Info(StringExtensions::Concat({"CSVReader: Failed to find Column ", name}));
    return -1;
}

std::optional<std::string> CSVReader::GetString(int row, std::string_view field,
                                                std::optional<std::string> defaultValue) const {
    // The row is checked first, so a row out of range returns the default without logging a
    // missing column.
    if (row < 0 || row >= RowCount()) return defaultValue;
    const int col = GetCol(field);
    if (col < 0) return defaultValue;
    const auto& cells = Data[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(col) >= cells.size()) return defaultValue;
    return cells[static_cast<std::size_t>(col)];
}

std::int32_t CSVReader::GetInt(int row, std::string_view field, std::int32_t defaultValue) const {
    const auto cell = GetString(row, field);
    // An empty cell takes the default silently, while one holding only blanks goes on to ParseInt
    // and is logged as bad.
    if (!cell || cell->empty()) return defaultValue;
    std::int32_t value = 0;
    const std::string problem = ParseInt(*cell, value);
    if (problem.empty()) return value;
    engine::Log::Info(StringExtensions::Concat({"CSVReader: BAD INT.PARSE ON ", *cell, "\n", problem}));
    return defaultValue;
}

float CSVReader::GetFloat(int row, std::string_view field, float defaultValue) const {
    const auto cell = GetString(row, field);
    if (!cell || cell->empty()) return defaultValue;
    float value = 0;
    const std::string problem = ParseFloat(*cell, value);
    if (problem.empty()) return value;
    engine::Log::Info(StringExtensions::Concat({"CSVReader: BAD FLOAT.PARSE ON ", *cell, "\n", problem}));
    return defaultValue;
}

bool CSVReader::GetBool(int row, std::string_view field) const {
    const auto cell = GetString(row, field);
    if (!cell) return false;
    // The cell is not trimmed, so " true" counts as false.
    const std::string lower = Lower(*cell);
    return lower == "1" || lower == "t" || lower == "true" || lower == "yes";
}

std::any CSVReader::Get(int row, std::string_view field, const std::type_info& type) const {
    if (type == typeid(std::int32_t)) return GetInt(row, field, 0);
    if (type == typeid(float)) return GetFloat(row, field, 0);
    if (type == typeid(bool)) return GetBool(row, field);
    auto cell = GetString(row, field);
    // An empty cell still gives a std::string; only a missing one gives an empty std::any.
    return cell ? std::any(std::move(*cell)) : std::any();
}

}  // namespace toolkit
