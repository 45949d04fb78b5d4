#include "config/core/CsvParser.h"

#include <cstring>
#include <string>

#include "config/core/ConfigError.h"

namespace config {

namespace {

// Position of the next '\r' or '\n' at or after pos, or text.size().
size_t FindLineEnd(std::string_view text, size_t pos) {
  const char* begin = text.data();
  const char* p = begin + pos;
  const char* end = begin + text.size();
  while (p != end && *p != '\n' && *p != '\r') ++p;
  return static_cast<size_t>(p - begin);
}

size_t FindChar(std::string_view text, size_t pos, char ch) {
  if (pos >= text.size()) return text.size();
  const void* hit = std::memchr(text.data() + pos, ch, text.size() - pos);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
}

}  // namespace

CsvParser::State CsvParser::ParseLine(std::string_view line, State state, ParserContext& context) {
  size_t pos = 0;
  const size_t len = line.size();
  for (;;) {
    switch (state) {
      case State::LineStart:
      case State::ValueStart: {
        if (pos == len) {
          // LineStart at a line end: an empty line, a row of zero cells.
          if (state == State::ValueStart) context.AddValue();
          context.AddLine();
          return State::LineStart;
        }
        const char ch = line[pos];
        if (ch == QuoteCharacter) {
          ++pos;
          context.quoteLine = context.lineNumber;
          state = State::QuotedValue;
        } else if (ch == CommaCharacter) {
          context.AddValue();
          ++pos;
          state = State::ValueStart;
        } else {
          state = State::Value;
        }
        break;
      }
      case State::Value: {
        // An unquoted cell: a '"' in it is an ordinary character, so it runs to the next '$'.
        const size_t end = FindChar(line, pos, CommaCharacter);
        context.currentValue.append(line.data() + pos, end - pos);
        context.AddValue();
        if (end == len) {
          context.AddLine();
          return State::LineStart;
        }
        pos = end + 1;
        state = State::ValueStart;
        break;
      }
      case State::QuotedValue: {
        const size_t quote = FindChar(line, pos, QuoteCharacter);
        context.currentValue.append(line.data() + pos, quote - pos);
        if (quote == len) {
          // The cell goes on with the next line, whatever terminator the text had.
          context.currentValue.append("\r\n");
          return State::QuotedValue;
        }
        pos = quote + 1;
        state = State::Quote;
        break;
      }
      case State::Quote: {
        if (pos == len) {
          context.AddValue();
          context.AddLine();
          return State::LineStart;
        }
        const char ch = line[pos++];
        if (ch == CommaCharacter) {
          context.AddValue();
          state = State::ValueStart;
        } else {
          // "" is one quote; any other character continues the cell as quoted.
          if (ch != QuoteCharacter) context.quoteLine = context.lineNumber;
          context.AddChar(ch);
          state = State::QuotedValue;
        }
        break;
      }
    }
  }
}

CsvRows CsvParser::Parse(std::string_view text) {
  ParserContext context;
  State state = State::LineStart;
  size_t pos = 0;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) pos = kByteOrderMark.size();
  while (pos < text.size()) {
    const size_t end = FindLineEnd(text, pos);
    state = ParseLine(text.substr(pos, end - pos), state, context);
    pos = end;
    if (pos < text.size()) {
      // CR LF is one terminator; a lone CR or LF is one too.
      if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
      ++pos;
      ++context.lineNumber;
    }
  }
  if (state == State::QuotedValue) {
    throw ConfigError("unclosed quote: the quoted cell opened on line " + std::to_string(context.quoteLine) +
                      " runs to the end of the text");
  }
  return context.GetAllLines();
}

}  // namespace config
