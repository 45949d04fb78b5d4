/*
 * Fills a message by visiting its fields and drawing values from one running counter. Records and
 * record arrays are created or resized through their slots and then visited by the same filler, so
 * the counter runs on through nested fields. Each FillSample call starts again from the seed,
 * which makes equal options give equal contents for the same message class.
 */
#include "net/core/SampleValues.h"

#include <string>

namespace net {
namespace {

class SampleFiller final : public FieldVisitor {
 public:
  explicit SampleFiller(const SampleOptions& options) : options_(options), counter_(options.seed) {}

  void Fill(BaseProtocol& message) { message.VisitFields(*this); }

  void Visit(const FieldInfo&, uint8_t& v) override { v = static_cast<uint8_t>(Next()); }
  void Visit(const FieldInfo&, bool& v) override { v = (Next() & 1u) != 0; }
  // The mask keeps shorts within 0 to 32767, never negative.
  void Visit(const FieldInfo&, int16_t& v) override { v = static_cast<int16_t>(Next() & 0x7fff); }
  // The unsigned product wraps modulo 2^32 and so spreads small counters over the whole range,
  // negatives included: counter 1 gives -1640531535.
  void Visit(const FieldInfo&, int32_t& v) override { v = static_cast<int32_t>(Next() * 2654435761u); }
  void Visit(const FieldInfo&, int64_t& v) override {
    // Two statements: the operands of ^ are drawn in no fixed order.
    const uint64_t high = static_cast<uint64_t>(Next()) << 33;
    v = static_cast<int64_t>(high ^ Next());
  }
  void Visit(const FieldInfo&, String& v) override { v = Text(); }
  void Visit(const FieldInfo&, ByteArray& v) override {
    v.emplace();
    for (int32_t i = 0; i < options_.arrayLength; ++i) v->push_back(static_cast<uint8_t>(Next()));
  }
  void Visit(const FieldInfo&, IntArray& v) override {
    v.emplace();
    for (int32_t i = 0; i < options_.arrayLength; ++i) v->push_back(static_cast<int32_t>(Next() * 40503u));
  }
  void Visit(const FieldInfo&, StringArray& v) override {
    v.emplace();
    for (int32_t i = 0; i < options_.arrayLength; ++i) v->push_back(Text());
  }
  void Visit(const FieldInfo&, RecordSlot& record) override { Fill(record.Create()); }
  void Visit(const FieldInfo&, RecordArraySlot& records) override {
    records.Resize(static_cast<std::size_t>(options_.arrayLength));
    for (std::size_t i = 0; i < records.Size(); ++i) Fill(*records.At(i));
  }

 private:
  uint32_t Next() { return counter_++; }

  // Takes one counter step per string, whatever its length. With counter 1 and length 8 the ASCII
  // form is "bcdefghi".
  std::string Text() {
    const uint32_t n = Next();
    std::string s;
    for (int32_t i = 0; i < options_.stringLength; ++i) {
      if (options_.wideCharacters) {
        // U+4E00 + (n + i) % 256: three UTF-8 bytes each.
        const uint32_t cp = 0x4E00u + ((n + static_cast<uint32_t>(i)) & 0xFFu);
        // Three-byte UTF-8 layout: U+4E01 becomes E4 B8 81.
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        s += static_cast<char>('a' + (n + static_cast<uint32_t>(i)) % 26);
      }
    }
    return s;
  }

  SampleOptions options_;
  uint32_t counter_;
};

}  // namespace

void FillSample(BaseProtocol& message, const SampleOptions& options) { SampleFiller(options).Fill(message); }

}  // namespace net
