#pragma once
// Record fields and record arrays, as the generated message classes encode and decode them.
//
// A record field is written inline by the record's own Encode (no code, length or presence
// byte); Decode always makes a new record. A record array is a short count followed by the
// records; it has no absent form, so a negative count is malformed, and a count whose records
// cannot fit in the bytes left is refused before anything is allocated (every record has a
// known smallest size, kMinWireSize). Decoding into a message that already holds records
// reads into each record that only this message holds (and that is exactly a T) in place;
// any other is replaced by a new record carved from the stream's RecordArena, so owners that
// kept a record never see it change. Encoding a null record or record array is a programming
// error, as is an array of more than 32767 records (its count would not fit 16 bits).

#include <memory>
#include <typeinfo>
#include <string_view>

#include "net/core/BaseProtocol.h"
#include "net/core/FieldVisitor.h"
#include "net/core/Protocol16.h"
#include "net/core/RecordArena.h"
#include "net/core/WireTypes.h"

namespace net {

[[noreturn]] void ThrowNullRecord(std::string_view owner, std::string_view field);
[[noreturn]] void ThrowRecordArrayTooLong(std::string_view owner, std::string_view field, std::size_t size);
[[noreturn]] void ThrowNegativeRecordCount(std::string_view owner, std::string_view field, int32_t count);

template <class T>
void EncodeRecord(StreamBuffer& sb, const Record<T>& record, std::string_view owner, std::string_view field) {
  if (!record) ThrowNullRecord(owner, field);
  record->Encode(sb);
}

template <class T>
Record<T> NewDecodedRecord(StreamBuffer& sb) {
  return std::allocate_shared<T>(ArenaAllocator<T>(sb.Arena()));
}

// Whether a decode may read into record in place: nobody else holds it, and it is no subclass
// whose Decode would differ.
template <class T>
bool Reusable(const Record<T>& record) {
  return record && record.use_count() == 1 && typeid(*record) == typeid(T);
}

template <class T>
void DecodeRecord(StreamBuffer& sb, Record<T>& record) {
  if (!Reusable(record)) record = NewDecodedRecord<T>(sb);
  record->Decode(sb);
}

template <class T>
void EncodeRecordArray(StreamBuffer& sb, const RecordArray<T>& records, std::string_view owner,
                       std::string_view field) {
  if (!records) ThrowNullRecord(owner, field);
  if (records->size() > static_cast<std::size_t>(kMaxShortCount)) {
    ThrowRecordArrayTooLong(owner, field, records->size());
  }
  Protocol16::SerializeShort(sb, static_cast<int16_t>(records->size()));
  for (const Record<T>& record : *records) {
    if (!record) ThrowNullRecord(owner, field);
    record->Encode(sb);
  }
}

template <class T>
void DecodeRecordArray(StreamBuffer& sb, RecordArray<T>& records, std::string_view owner, std::string_view field) {
  const int16_t count = Protocol16::DeserializeShort(sb);
  if (count < 0) ThrowNegativeRecordCount(owner, field, count);
  if constexpr (T::kMinWireSize > 0) Protocol16::CheckCount(sb, count, T::kMinWireSize, field);
  auto& list = records ? *records : records.emplace();
  list.resize(static_cast<std::size_t>(count));
  for (Record<T>& record : list) {
    if (!Reusable(record)) record = NewDecodedRecord<T>(sb);
    record->Decode(sb);
  }
}

template <class T>
class RecordSlotOf final : public RecordSlot {
 public:
  explicit RecordSlotOf(Record<T>& field) : field_(field) {}
  BaseProtocol* Get() const override { return field_.get(); }
  BaseProtocol& Create() override {
    field_ = std::make_shared<T>();
    return *field_;
  }
  void Reset() override { field_.reset(); }

 private:
  Record<T>& field_;
};

template <class T>
class RecordArraySlotOf final : public RecordArraySlot {
 public:
  explicit RecordArraySlotOf(RecordArray<T>& field) : field_(field) {}
  bool Present() const override { return field_.has_value(); }
  std::size_t Size() const override { return field_ ? field_->size() : 0; }
  BaseProtocol* At(std::size_t index) const override { return (*field_)[index].get(); }
  void Resize(std::size_t n) override {
    auto& list = field_ ? *field_ : field_.emplace();
    const std::size_t old = list.size();
    list.resize(n);
    for (std::size_t i = old; i < n; ++i) list[i] = std::make_shared<T>();
  }
  void Reset() override { field_.reset(); }

 private:
  RecordArray<T>& field_;
};

template <class T>
class RecordArrayViewOf final : public RecordArrayView {
 public:
  explicit RecordArrayViewOf(const RecordArray<T>& field) : field_(field) {}
  bool Present() const override { return field_.has_value(); }
  std::size_t Size() const override { return field_ ? field_->size() : 0; }
  const BaseProtocol* At(std::size_t index) const override { return (*field_)[index].get(); }

 private:
  const RecordArray<T>& field_;
};

}  // namespace net
