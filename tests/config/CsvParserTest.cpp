#include "config/core/CsvParser.h"

#include <gtest/gtest.h>

namespace config {
namespace {

struct ParseCase {
  const char* name;
  std::string text;
  CsvRows rows;
};

class CsvParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParserCases, GivesRowsOfCells) {
  EXPECT_EQ(CsvParser2::Parse(GetParam().text), GetParam().rows);
}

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
        ParseCase{"TextAfterClosingQuoteStaysQuoted", "\"ab\"cd$x", {{"abcd$x\r\n"}}},
        ParseCase{"QuotedAgainRunsPastLineEnd", "\"ab\"c\nd\"$e", {{"abc\r\nd", "e"}}},
        ParseCase{"ClosingQuoteThenLineEndEndsRow", "\"a\"\nb", {{"a"}, {"b"}}},
        ParseCase{"UnclosedQuoteKeptWithTrailingCrLf", "x$\"ab\n", {{"x", "ab\r\n"}}},
        ParseCase{"EmptyQuotedCell", "\"\"$a", {{"", "a"}}},
        ParseCase{"Utf8PassesThrough", "名字$值", {{"名字", "值"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CsvParser, ParsesAreIndependent) {
  CsvParser parser;
  EXPECT_EQ(parser.Parse("\"open"), (CsvRows{{"open\r\n"}}));
  EXPECT_EQ(parser.Parse("a$b"), (CsvRows{{"a", "b"}}));
}

}  // namespace
}  // namespace config
