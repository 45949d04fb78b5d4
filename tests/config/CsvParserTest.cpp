/*
 * Checks table text parsing by comparing whole results: '$' separates cells, LF, CRLF or CR ends a
 * row, and a quoted cell may hold either. A parameterized suite pairs each text with the exact
 * rows it must give. Two plain tests cover an unclosed quote: it must throw without affecting the
 * next parse on the same object, and the message must name the line where the quote opened.
 */
#include "config/core/CsvParser.h"

#include <string>

#include "config/core/ConfigError.h"

#include <gtest/gtest.h>

namespace config {
namespace {

struct ParseCase {
  const char* name;
  std::string text;
  // An empty inner list is a row of zero cells, which differs from a row holding one empty cell.
  CsvRows rows;
};

class CsvParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParserCases, GivesRowsOfCells) {
  EXPECT_EQ(CsvParser2::Parse(GetParam().text), GetParam().rows);
}

// A terminator closes the row before it, so "a\n" is one row and "a\n\n" adds an empty one. Line
// breaks inside quotes come out as CRLF even when the text had a bare LF. Text after a closing
// quote puts the cell back in quoted mode until the next quote, so "ab"cd$x"$y gives abcd$x and y.
INSTANTIATE_TEST_SUITE_P(
    TableText, CsvParserCases,
    ::testing::Values(
        ParseCase{"ThreeCells", "a$b$c", {{"a", "b", "c"}}},
        ParseCase{"TrailingSeparatorGivesEmptyLastCell", "a$b$", {{"a", "b", ""}}},
        ParseCase{"LeadingSeparatorGivesEmptyFirstCell", "$a", {{"", "a"}}},
        ParseCase{"TwoSeparatorsGiveEmptyCellBetween", "a$$b", {{"a", "", "b"}}},
        ParseCase{"EmptyText", "", {}},
        ParseCase{"OneFinalTerminatorAddsNoRow", "a\n", {{"a"}}},
        ParseCase{"TwoFinalTerminatorsEndWithEmptyRow", "a\n\n", {{"a"}, {}}},
        ParseCase{"AllThreeTerminators", "a\r\nb\rc\n", {{"a"}, {"b"}, {"c"}}},
        ParseCase{"EmptyLineInsideIsRowOfZeroCells", "a\n\nb", {{"a"}, {}, {"b"}}},
        ParseCase{"NoTrimming", " a $ b ", {{" a ", " b "}}},
        ParseCase{"QuotedCellKeepsSeparator", "\"x$y\"$z", {{"x$y", "z"}}},
        ParseCase{"DoubledQuoteIsOneQuote", "\"a\"\"b\"", {{"a\"b"}}},
        ParseCase{"QuoteInsideUnquotedCellIsOrdinary", "ab\"c", {{"ab\"c"}}},
        ParseCase{"QuotedCellSpansLinesAsCrLf", "\"a\nb\"$c", {{"a\r\nb", "c"}}},
        ParseCase{"QuotedCellSpansCrLfLines", "\"a\r\nb\"$c\nd", {{"a\r\nb", "c"}, {"d"}}},
        ParseCase{"TextAfterClosingQuoteStaysQuoted", "\"ab\"cd$x\"$y", {{"abcd$x", "y"}}},
        ParseCase{"QuotedAgainRunsPastLineEnd", "\"ab\"c\nd\"$e", {{"abc\r\nd", "e"}}},
        ParseCase{"ClosingQuoteThenLineEndEndsRow", "\"a\"\nb", {{"a"}, {"b"}}},
        ParseCase{"ByteOrderMarkIsDropped", "\xEF\xBB\xBFkey$v\nk2", {{"key", "v"}, {"k2"}}},
        ParseCase{"ByteOrderMarkAloneIsEmptyText", "\xEF\xBB\xBF", {}},
        ParseCase{"ByteOrderMarkLaterIsKept", "a\n\xEF\xBB\xBF", {{"a"}, {"\xEF\xBB\xBF"}}},
        ParseCase{"EmptyQuotedCell", "\"\"$a", {{"", "a"}}},
        ParseCase{"Utf8PassesThrough", "名字$值", {{"名字", "值"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CsvParser, ParsesAreIndependent) {
  CsvParser parser;
  EXPECT_THROW(parser.Parse("\"open"), ConfigError);
  EXPECT_EQ(parser.Parse("a$b"), (CsvRows{{"a", "b"}}));
}

// An unclosed quote used to swallow every row after it without a word.
TEST(CsvParser, UnclosedQuoteIsReportedWithTheLineItOpenedOn) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"x$\"ab\n", "line 1 "},
      {"a$b\r\nc$\"d\ne$f\ng$h", "line 2 "},
      {"a\n\"b\"c\nd", "line 2 "},              // re-quoted after the close, still open
      {"a\n\"b\"\nc$\"d\"x\ny", "line 3 "},  // the second quoted cell, re-quoted on line 3
  };
  for (const auto& c : cases) {
    try {
      CsvParser2::Parse(c.text);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace config
