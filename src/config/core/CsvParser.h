#pragma once
// Table text reader: one row per line, cells separated by '$', quoting with '"'.
//
// The state machine follows the table format exactly (see docs/content.md, "Config tables"):
// a cell is quoted only when it starts with '"'; inside a quoted cell '$' is ordinary, "" is one
// quote and a line end becomes CR LF, so one row may span several lines of text. Nothing is
// trimmed. A UTF-8 byte-order mark at the start of the text is dropped (editors add one, and it
// would stick to the first key). A quoted cell still open at the end of the text is an error
// (ConfigError naming the line where its quote opened): it would swallow every row after it.
// Bytes are processed one by one: '$', '"', CR and LF are ASCII and never occur inside a
// multi-byte UTF-8 sequence, so this is the same as walking UTF-16 units.

#include <string>
#include <string_view>
#include <vector>

namespace config {

using CsvRow = std::vector<std::string>;
using CsvRows = std::vector<CsvRow>;

class CsvParser {
 public:
  static constexpr char CommaCharacter = '$';
  static constexpr char QuoteCharacter = '"';

  // Reader states. ValueState never needs to be remembered between characters here: an unquoted
  // cell is taken as one span up to the next '$' or the line end.
  enum class State { LineStart, ValueStart, Value, QuotedValue, Quote };

  // Reads the whole text line by line and returns the rows in text order; throws ConfigError
  // for an unclosed quote.
  CsvRows Parse(std::string_view text);

 private:
  // Per-parse context: the cell being built, the row being built and the finished rows.
  struct ParserContext {
    std::string currentValue;
    CsvRow currentLine;
    CsvRows lines;
    size_t lineNumber = 1;  // of the line being read, from 1
    size_t quoteLine = 0;   // where the open quoted cell's quote is

    void AddChar(char ch) { currentValue.push_back(ch); }
    void AddValue() {
      currentLine.emplace_back(std::move(currentValue));
      currentValue.clear();
    }
    void AddLine() {
      lines.emplace_back(std::move(currentLine));
      currentLine.clear();
    }
    CsvRows GetAllLines() {
      if (!currentValue.empty()) AddValue();
      if (!currentLine.empty()) AddLine();
      return std::move(lines);
    }
  };

  static State ParseLine(std::string_view line, State state, ParserContext& context);
};

struct CsvParser2 {
  // Entry point of every table load.
  static CsvRows Parse(std::string_view text) { return CsvParser().Parse(text); }
};

}  // namespace config
