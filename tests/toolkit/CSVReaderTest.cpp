// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "toolkit/CSVReader.h"
#include "toolkit/Collections/DuplicateKeyError.h"

using engine::Log;
using toolkit::CSVReader;
using Row = std::vector<std::string>;

namespace {

// Feeds literal CSV text to a reader and compares the rows, column numbers and typed values that
// come back. The row splitter and the newline replacer are static, so they are also tested
// directly, without a table. A number that cannot be parsed shows both in the returned default and
// in the log, so the tests check the two together. The log is static state that outlives a test,
// so it is cleared before each one, and again per case where a loop checks it.
class CSVReaderTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
};

TEST_F(CSVReaderTest, SkipsEmptyAndIgnoredRows) {
    // Three kinds of row are dropped: a blank line, a row whose first cell is empty, and one whose
    // first cell is exactly "ignore". The match is case-sensitive, so "Ignore,kept" stays and six
    // data lines leave three rows.
    const CSVReader reader("name,count\n\nignore,99\nrope,3\n,skipped\nIgnore,kept\nlamp,4");
    EXPECT_EQ(reader.Header, (Row{"name", "count"}));
    EXPECT_EQ(reader.RowCount(), 3);
    EXPECT_EQ(reader.Data, (std::vector<Row>{{"rope", "3"}, {"Ignore", "kept"}, {"lamp", "4"}}));
    EXPECT_EQ(reader.HeaderMap.at("count"), 1);

    // Skipping applies before the header is chosen too: the first row that survives becomes the
    // header, and the final line feed adds no row.
    const CSVReader headerAfterSkips(",not,a header\nignore\na,b\n1,2\n");
    EXPECT_EQ(headerAfterSkips.Header, (Row{"a", "b"}));
    EXPECT_EQ(headerAfterSkips.RowCount(), 1);
}

TEST_F(CSVReaderTest, RowParserCases) {
    struct Case {
        const char* line;
        Row cells;
    };
    // A quote only switches comma splitting off or on and is itself dropped, even when doubled or
    // in the middle of a cell. Spaces are kept, carriage returns vanish, a backslash followed by n
    // becomes a line feed, and an unclosed quote runs to the end of the line.
    const std::vector<Case> cases = {
        {"a,b", {"a", "b"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"\",x", {"", "x"}},
        {"a\"b,c\"d,e", {"ab,cd", "e"}},
        {"say \"\"hi\"\"", {"say hi"}},
        {",,", {"", "", ""}},
        {"", {""}},
        {" a , b ", {" a ", " b "}},
        {"one\\ntwo,\\\\n", {"one\ntwo", "\\\n"}},
        {"a\r,\"b\rc\"\r", {"a", "bc"}},
        {"\"open,never closed", {"open,never closed"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CSVReader::ParseRow(c.line), c.cells) << c.line;
}

TEST_F(CSVReaderTest, CarriageReturnLineEndsReadAsLineFeeds) {
    // The third line holds only a carriage return, and must still count as blank for the row count
    // to be 2.
    const CSVReader crlf("k,v\r\na,1\r\n\r\nb,2\r\n");
    const CSVReader lf("k,v\na,1\n\nb,2\n");
    EXPECT_EQ(crlf.Header, lf.Header);
    EXPECT_EQ(crlf.Data, lf.Data);
    EXPECT_EQ(crlf.RowCount(), 2);
}

TEST_F(CSVReaderTest, GetStringGivesTheDefaultOutsideTheTable) {
    // Row 0 has two cells under a three-column header, so column w exists but has no cell there.
    const CSVReader reader("k,v,w\na,1\nb,2,3");
    EXPECT_EQ(reader.GetString(0, "v"), "1");
    EXPECT_EQ(reader.GetString(1, "w"), "3");
    EXPECT_EQ(reader.GetString(-1, "v", "d"), "d");
    EXPECT_EQ(reader.GetString(2, "v", "d"), "d");
    EXPECT_EQ(reader.GetString(0, "w", "short row"), "short row");
    EXPECT_EQ(reader.GetString(0, "w"), std::nullopt);
    // Bad row numbers and short rows stay silent; only the unknown column name below adds a log
    // entry.
    EXPECT_TRUE(Log::Entries().empty());
    EXPECT_EQ(reader.GetString(0, "missing", "d"), "d");
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].message, "CSVReader: Failed to find Column missing");
    EXPECT_EQ(Log::Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(reader.GetCol("w"), 2);
    EXPECT_EQ(reader.GetCol("W"), -1);
}

TEST_F(CSVReaderTest, GetIntParsesThirtyTwoBitIntegers) {
    struct Case {
        const char* cell;
        std::int32_t value;
        const char* line;  // nullptr: no line
    };
    // Surrounding spaces and a sign are accepted, and an empty cell gives the default without
    // logging. 2147483647 is the largest value that fits; one more is reported as out of range,
    // not as badly formed.
    const std::vector<Case> cases = {
        {"12", 12, nullptr},
        {" -7 ", -7, nullptr},
        {"+5", 5, nullptr},
        {"2147483647", 2147483647, nullptr},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), nullptr},
        {"", 42, nullptr},
        {"1.5", 42, "CSVReader: BAD INT.PARSE ON 1.5\nInput string was not in a correct format."},
        {"2147483648", 42,
         "CSVReader: BAD INT.PARSE ON 2147483648\nValue was either too large or too small for an Int32."},
        {"99999999999999999999999", 42, "CSVReader: BAD INT.PARSE ON 99999999999999999999999\nValue was"},
        {"-", 42, "CSVReader: BAD INT.PARSE ON -\n"},
        {"1 2", 42, "CSVReader: BAD INT.PARSE ON 1 2\n"},
        {"0x10", 42, "CSVReader: BAD INT.PARSE ON 0x10\n"},
    };
    for (const auto& c : cases) {
        Log::Clear();
        // The filler cell "row" keeps the row from being skipped when the tested cell is empty.
        const CSVReader reader(std::string("k,n\nrow,\"") + c.cell + "\"");
        EXPECT_EQ(reader.GetInt(0, "n", 42), c.value) << c.cell;
        if (!c.line) {
            EXPECT_TRUE(Log::Entries().empty()) << c.cell;
        } else {
            ASSERT_EQ(Log::Entries().size(), 1u) << c.cell;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test and the table may leave out the end of a message.
            EXPECT_EQ(Log::Entries()[0].message.rfind(c.line, 0), 0u) << Log::Entries()[0].message;
            EXPECT_EQ(Log::Entries()[0].level, engine::LogLevel::Info);
        }
    }
}

TEST_F(CSVReaderTest, GetFloatParsesDecimalsExponentsAndGrouping) {
    struct Case {
        const char* cell;
        float value;
        bool logs;
    };
    // Commas may group digits but not lead, and both the mantissa and a started exponent need
    // digits.
    const std::vector<Case> cases = {
        {"1.5", 1.5f, false},
        {" -2.25 ", -2.25f, false},
        {"1,234.5", 1234.5f, false},
        {"1e3", 1000, false},
        {"2.5E-1", 0.25f, false},
        {".5", 0.5f, false},
        {"5.", 5, false},
        {"", 9, false},
        {"abc", 9, true},
        {"1.2.3", 9, true},
        {"e5", 9, true},
        {"1e", 9, true},
        {",5", 9, true},
    };
    for (const auto& c : cases) {
        Log::Clear();
        // The quotes keep "1,234.5" in one cell; without them it would split at the comma.
        const CSVReader reader(std::string("k,f\nrow,\"") + c.cell + "\"");
        EXPECT_EQ(reader.GetFloat(0, "f", 9), c.value) << c.cell;
        EXPECT_EQ(Log::Contains("CSVReader: BAD FLOAT.PARSE ON ", engine::LogLevel::Info), c.logs) << c.cell;
    }
    // 1e39 is above the largest float, about 3.4e38, and reads as infinity instead of falling back
    // to the default.
    const CSVReader special("f\nInfinity\n-infinity\nNaN\n1e39");
    EXPECT_EQ(special.GetFloat(0, "f"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(special.GetFloat(1, "f"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(special.GetFloat(2, "f")));
    EXPECT_EQ(special.GetFloat(3, "f"), std::numeric_limits<float>::infinity()) << "too large is infinite";
}

TEST_F(CSVReaderTest, GetBoolKnowsFourWaysOfSayingYes) {
    // Unlike the number getters, this one does not trim: "true " with its trailing space is false.
    // The last row has no second cell and is false too.
    const CSVReader reader("k,b\nr,YES\nr,True\nr,T\nr,1\nr,0\nr,no\nr,\nr,y es\nr,true \nr\n");
    const std::vector<bool> expected = {true, true, true, true, false, false, false, false, false, false};
    ASSERT_EQ(reader.RowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < reader.RowCount(); ++row)
        EXPECT_EQ(reader.GetBool(row, "b"), expected[static_cast<std::size_t>(row)]) << row;
    EXPECT_FALSE(reader.GetBool(99, "b"));
}

TEST_F(CSVReaderTest, GetByTypeGivesNumbersNotText) {
    const CSVReader reader("v\nnot a number\n7");
    const std::any asFloat = reader.Get(0, "v", typeid(float));
    // The assertion stops the test before any_cast could throw on a wrong type.
    ASSERT_EQ(asFloat.type(), typeid(float));
    EXPECT_EQ(std::any_cast<float>(asFloat), 0);
    const std::any asInt = reader.Get(1, "v", typeid(std::int32_t));
    ASSERT_EQ(asInt.type(), typeid(std::int32_t));
    EXPECT_EQ(std::any_cast<std::int32_t>(asInt), 7);
    EXPECT_EQ(std::any_cast<bool>(reader.Get(1, "v", typeid(bool))), false);
    // A double is not among the types converted here, so the cell comes back as its text.
    EXPECT_EQ(std::any_cast<std::string>(reader.Get(1, "v", typeid(double))), "7");
    EXPECT_FALSE(reader.Get(5, "v", typeid(std::string)).has_value());
}

TEST_F(CSVReaderTest, ConvertNewlineStringToCharReplacesLeftToRight) {
    EXPECT_EQ(CSVReader::ConvertNewlineStringToChar("a\\nb\\n"), "a\nb\n");
    // The input is two backslashes and two n's. The first backslash is followed by another, so it
    // stays; the second pairs with the first n, and the last n is left over.
    EXPECT_EQ(CSVReader::ConvertNewlineStringToChar("\\\\nn"), "\\\nn");
    EXPECT_EQ(CSVReader::ConvertNewlineStringToChar("\\"), "\\");
}

TEST_F(CSVReaderTest, DuplicateColumnsFailAndAnEmptyTextHasNoColumns) {
    EXPECT_THROW(CSVReader("a,b,a\n1,2,3"), toolkit::DuplicateKeyError);
    // With each row skipped there is no header at all, and lookups still fall back to the default.
    const CSVReader empty("\n\nignore,x\n");
    EXPECT_TRUE(empty.Header.empty());
    EXPECT_EQ(empty.RowCount(), 0);
    EXPECT_EQ(empty.GetString(0, "a", "d"), "d");
}

}  // namespace
