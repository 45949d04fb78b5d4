/*
 * Checks how cell text becomes typed values and which message a bad cell gives. The table of cases
 * goes through Read, which picks the ReadString instantiation for a column type, and Render, which
 * turns the result into text so that values of different types compare the same way. Later tests
 * call the number and fixed-point conversions directly, at their limits and just past them.
 * Failures are compared by their full message, so changing the wording of a conversion error
 * breaks these tests.
 */
#include "config/core/ReadStringTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "config/core/BaseTypeTranslate.h"
#include "config/core/TandemTypeTranslate.h"

namespace config {
namespace {

// A cell read as the column type, rendered as text: numbers as written, strings quoted, lists in
// brackets, no list as "null".
std::string Render(const ConfigValue& value) {
  // The visitor is compiled once for each type the value can hold. The bool and uint8_t branches
  // must stay ahead of the general arithmetic one, since both types are arithmetic and would be
  // caught there.
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        std::ostringstream out;
        if constexpr (std::is_same_v<V, std::string>) {
          out << "'" << v << "'";
        } else if constexpr (std::is_same_v<V, bool>) {
          out << (v ? "true" : "false");
        } else if constexpr (std::is_same_v<V, uint8_t>) {
          // Streams print a uint8_t as a character, so without the cast 65 would appear as A.
          out << static_cast<int>(v);
        } else if constexpr (std::is_arithmetic_v<V>) {
          // Default stream precision is six significant digits, so the expected float texts have
          // to fit in that, as 10005 does.
          out << v;
        } else {
          // Only list types reach this branch. A null pointer stands for an empty cell and must
          // render differently from a list with no elements, which would be "[]".
          if (!v) return "null";
          out << "[";
          for (size_t i = 0; i < v->size(); ++i) {
            if (i) out << ",";
            using E = typename V::element_type::value_type;
            // Copying into E gives a plain value even where indexing yields a proxy, as it does
            // for std::vector<bool>.
            const E e = (*v)[i];
            if constexpr (std::is_same_v<E, std::string>) out << "'" << e << "'";
            else if constexpr (std::is_same_v<E, bool>) out << (e ? "true" : "false");
            else if constexpr (std::is_same_v<E, uint8_t>) out << static_cast<int>(e);
            else out << e;
          }
          out << "]";
        }
        return out.str();
      },
      value.Get());
}

// Maps the runtime column type to the template argument ReadString needs. There is no default
// label, so a compiler that checks enum switches can report an enumerator that is not handled.
ConfigValue Read(ColumnType type, std::string_view cell) {
  switch (type) {
    case ColumnType::Int: return ReadStringTool::ReadString<int32_t>(cell);
    case ColumnType::String: return ReadStringTool::ReadString<std::string>(cell);
    case ColumnType::Float: return ReadStringTool::ReadString<float>(cell);
    case ColumnType::Long: return ReadStringTool::ReadString<int64_t>(cell);
    case ColumnType::Byte: return ReadStringTool::ReadString<uint8_t>(cell);
    case ColumnType::Bool: return ReadStringTool::ReadString<bool>(cell);
    case ColumnType::IntList: return ReadStringTool::ReadString<ConfigList<int32_t>>(cell);
    case ColumnType::FloatList: return ReadStringTool::ReadString<ConfigList<float>>(cell);
    case ColumnType::StringList: return ReadStringTool::ReadString<ConfigList<std::string>>(cell);
    case ColumnType::LongList: return ReadStringTool::ReadString<ConfigList<int64_t>>(cell);
    case ColumnType::ByteList: return ReadStringTool::ReadString<ConfigList<uint8_t>>(cell);
    case ColumnType::BoolList: return ReadStringTool::ReadString<ConfigList<bool>>(cell);
  }
  // Reached only when type holds none of the enumerators above.
  return 0;
}

struct CellCase {
  const char* name;
  ColumnType type;
  std::string cell;
  std::string expected;  // rendered value, or the error message when error is set
  bool error = false;
};

class ReadStringCases : public ::testing::TestWithParam<CellCase> {};

TEST_P(ReadStringCases, ReadsCell) {
  const CellCase& c = GetParam();
  if (c.error) {
    try {
      Read(c.type, c.cell);
      // FAIL returns from the test body, so a missing error is reported once and the comparison
      // below is skipped.
      FAIL() << "expected the error " << c.expected;
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()), c.expected);
    }
  } else {
    EXPECT_EQ(Render(Read(c.type, c.cell)), c.expected);
  }
}

using T = ColumnType;

// An empty cell gives the default without any conversion, but an empty part inside a number list
// is converted and fails: "1;;2" passes empty text on, so the message is the bare phrase. Bools
// are read as bytes, which is why "2" is true while "true" and "-1" fail with the byte phrase. In
// "1,000.5e1" the comma is dropped and 1000.5 times 10 gives 10005.
INSTANTIATE_TEST_SUITE_P(
    TypesByCellForms, ReadStringCases,
    ::testing::Values(
        // Empty cells: the default, never an empty list.
        CellCase{"EmptyInt", T::Int, "", "0"},
        CellCase{"EmptyString", T::String, "", "''"},
        CellCase{"EmptyFloat", T::Float, "", "0"},
        CellCase{"EmptyLong", T::Long, "", "0"},
        CellCase{"EmptyByte", T::Byte, "", "0"},
        CellCase{"EmptyBool", T::Bool, "", "false"},
        CellCase{"EmptyIntList", T::IntList, "", "null"},
        CellCase{"EmptyStringList", T::StringList, "", "null"},
        CellCase{"EmptyBoolList", T::BoolList, "", "null"},
        // Plain values.
        CellCase{"Int", T::Int, "-42", "-42"},
        CellCase{"IntWithWhiteSpaceAndPlus", T::Int, " +7 ", "7"},
        CellCase{"IntMax", T::Int, "2147483647", "2147483647"},
        CellCase{"IntMin", T::Int, "-2147483648", "-2147483648"},
        CellCase{"StringKeptAsWritten", T::String, " a b ", "' a b '"},
        CellCase{"Float", T::Float, "0.5", "0.5"},
        CellCase{"FloatExponentAndGroups", T::Float, "1,000.5e1", "10005"},
        CellCase{"LongBeyondInt", T::Long, "12345678901", "12345678901"},
        CellCase{"Byte", T::Byte, "255", "255"},
        CellCase{"BoolTwoIsTrue", T::Bool, "2", "true"},
        CellCase{"BoolZeroIsFalse", T::Bool, "0", "false"},
        // Lists: split at every ';', empty parts kept.
        CellCase{"IntList", T::IntList, "3;4", "[3,4]"},
        CellCase{"StringListKeepsEmptyPart", T::StringList, "a;;b", "['a','','b']"},
        CellCase{"StringListTrailingEmpty", T::StringList, "a;", "['a','']"},
        CellCase{"FloatList", T::FloatList, "0.25;2", "[0.25,2]"},
        CellCase{"LongList", T::LongList, "-1;9999999999", "[-1,9999999999]"},
        CellCase{"ByteList", T::ByteList, "0;200", "[0,200]"},
        CellCase{"BoolList", T::BoolList, "1;0;9", "[true,false,true]"},
        // Failures carry the text directly followed by the phrase.
        CellCase{"IntNotANumber", T::Int, "abc", "abcCan not Translate To int", true},
        CellCase{"IntOverflow", T::Int, "2147483648", "2147483648Can not Translate To int", true},
        CellCase{"IntWithDecimalPoint", T::Int, "1.5", "1.5Can not Translate To int", true},
        CellCase{"FloatNotANumber", T::Float, "x", "xCan not Translate To float", true},
        CellCase{"LongNotANumber", T::Long, "1e3", "1e3Can not Translate To long", true},
        CellCase{"ByteTooLarge", T::Byte, "256", "256Can not Translate To byte", true},
        CellCase{"BoolTrueTextFails", T::Bool, "true", "trueCan not Translate To byte", true},
        CellCase{"BoolMinusOneFails", T::Bool, "-1", "-1Can not Translate To byte", true},
        CellCase{"IntListEmptyMiddlePart", T::IntList, "1;;2", "Can not Translate To int", true},
        CellCase{"IntListTrailingSeparator", T::IntList, "1;2;", "Can not Translate To int", true},
        CellCase{"IntListBadPart", T::IntList, "1;x", "xCan not Translate To int", true},
        CellCase{"BoolListBadPart", T::BoolList, "1;256", "256Can not Translate To byte", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadString, EveryListIsANewObject) {
  const auto a = ReadStringTool::ReadString<ConfigList<int32_t>>("1");
  const auto b = ReadStringTool::ReadString<ConfigList<int32_t>>("1");
  // Compares the pointers, not the contents. Both lists are still held here, so equal addresses
  // could only mean that the two reads share one object.
  EXPECT_NE(a, b);
}

TEST(ReadString, UnsupportedTypeFailsOnlyForNonEmptyCell) {
  // The empty cell returns the default before the missing double conversion matters; the same type
  // with "1" throws.
  EXPECT_EQ(ReadStringTool::ReadString<double>(""), 0.0);
  try {
    ReadStringTool::ReadString<double>("1");
    FAIL();
  } catch (const ConfigError& e) {
    EXPECT_STREQ(e.what(), "ReadString no such type double");
  }
}

TEST(BaseTypeTranslate, OtherWidthsAndTheirMessages) {
  // Values at a limit must pass and those one step beyond must fail: 4294967295 is the largest
  // 32-bit unsigned value, while in the failure list 32768 is one above the short maximum.
  EXPECT_EQ(BaseTypeTranslate::ToUInt("4294967295"), 4294967295u);
  EXPECT_EQ(BaseTypeTranslate::ToULong("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(BaseTypeTranslate::ToShort("-32768"), INT16_MIN);
  EXPECT_EQ(BaseTypeTranslate::ToUShort("65535"), 65535);
  EXPECT_EQ(BaseTypeTranslate::ToLong("-9223372036854775808"), INT64_MIN);
  // A minus sign alone is not refused for unsigned types; the value has to be out of range, as
  // with "-1" below.
  EXPECT_EQ(BaseTypeTranslate::ToUInt("-0"), 0u);
  EXPECT_EQ(BaseTypeTranslate::ToDouble("\t2.5e-1\n"), 0.25);
  // A number too small for float becomes zero without an error, whereas 1e39 below, above the
  // float maximum of about 3.4e38, fails.
  EXPECT_EQ(BaseTypeTranslate::ToFloat("1e-50"), 0.0f);
  // The lambdas drop their results, so conversions with different return types fit in one list of
  // void() calls.
  const std::vector<std::pair<std::function<void()>, std::string>> failures = {
      {[] { BaseTypeTranslate::ToUInt("-1"); }, "-1Can not Translate To uint"},
      {[] { BaseTypeTranslate::ToULong("18446744073709551616"); }, "18446744073709551616Can not Translate To ulong"},
      {[] { BaseTypeTranslate::ToShort("32768"); }, "32768Can not Translate To short"},
      {[] { BaseTypeTranslate::ToUShort("x"); }, "xCan not Translate To ushort"},
      {[] { BaseTypeTranslate::ToDouble("1e"); }, "1eCan not Translate To double"},
      {[] { BaseTypeTranslate::ToFloat("1e39"); }, "1e39Can not Translate To float"},
      {[] { BaseTypeTranslate::ToLong("9223372036854775808"); }, "9223372036854775808Can not Translate To long"},
      {[] { BaseTypeTranslate::ToInt("+"); }, "+Can not Translate To int"},
      {[] { BaseTypeTranslate::ToFloat("."); }, ".Can not Translate To float"},
  };
  for (const auto& [call, message] : failures) {
    try {
      call();
      ADD_FAILURE() << "no error for " << message;
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // Bools are written as the digits that bool cells are read from, not as words.
  EXPECT_EQ(BaseTypeTranslate::ToTranslateString(true), "1");
  EXPECT_EQ(BaseTypeTranslate::ToTranslateString(false), "0");
}

TEST(TandemTypeTranslate, FixedPointIsRawValueText) {
  // The text is the raw integer behind the fixed-point value, not its decimal value. One has the
  // raw value 4294967296, which is 2 to the power 32, so the text "1" means 1/4294967296.
  EXPECT_EQ(TandemTypeTranslate::ToFP("4294967296"), sim::FP::One);
  EXPECT_EQ(TandemTypeTranslate::ToTranslateStr(sim::FP::One), "4294967296");
  EXPECT_EQ(TandemTypeTranslate::ToTranslateStr(sim::FP::FromRaw(-5)), "-5");

  const sim::TDVector2 v2 = TandemTypeTranslate::ToTDVector2("1_2");
  EXPECT_EQ(v2.x.RawValue(), 1);
  EXPECT_EQ(v2.y.RawValue(), 2);
  EXPECT_EQ(TandemTypeTranslate::ToTranslateStr(v2), "1_2");
  EXPECT_EQ(TandemTypeTranslate::ToTDVector2("7_8_9").y.RawValue(), 8);  // extra parts ignored

  const sim::TDVector v3 = TandemTypeTranslate::ToTDVector("4294967296_-1_3");
  EXPECT_EQ(v3.x, sim::FP::One);
  EXPECT_EQ(v3.y.RawValue(), -1);
  EXPECT_EQ(v3.z.RawValue(), 3);
  EXPECT_EQ(TandemTypeTranslate::ToTranslateStr(v3), "4294967296_-1_3");

  // Too few parts end in std::out_of_range, while text that is no whole number makes ToFP throw a
  // ConfigError, as checked below.
  EXPECT_THROW(TandemTypeTranslate::ToTDVector2("1"), std::out_of_range);
  EXPECT_THROW(TandemTypeTranslate::ToTDVector("1_2"), std::out_of_range);
  try {
    TandemTypeTranslate::ToFP("1.5");
    FAIL();
  } catch (const ConfigError& e) {
    // The raw value is converted as a long, so a decimal point is refused and the message carries
    // the phrase for long.
    EXPECT_STREQ(e.what(), "1.5Can not Translate To long");
  }
}

}  // namespace
}  // namespace config
