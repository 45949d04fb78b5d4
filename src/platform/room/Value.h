#pragma once
// The value types that travel through the room connection: operation parameters, event
// contents, room and player properties. A `Hashtable` keeps its keys in insertion order so
// that a table written, sent and read back enumerates the same way on every peer.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace room {

class Hashtable;

class Value {
 public:
  // The numbers are also the type tags of the wire format (WireWriter.h).
  enum class Type : uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Short = 3,
    Int = 4,
    Long = 5,
    String = 6,
    ByteArray = 7,
    IntArray = 8,
    StringArray = 9,
    Table = 10,
  };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : data_(v) {}
  Value(uint8_t v) : data_(v) {}
  Value(int16_t v) : data_(v) {}
  Value(int32_t v) : data_(v) {}
  Value(int64_t v) : data_(v) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(std::vector<uint8_t> v) : data_(std::move(v)) {}
  Value(std::vector<int32_t> v) : data_(std::move(v)) {}
  Value(std::vector<std::string> v) : data_(std::move(v)) {}
  Value(const Hashtable& table);
  Value(Hashtable&& table);

  Type type() const { return static_cast<Type>(data_.index()); }
  bool IsNull() const { return type() == Type::Null; }

  // The stored value when it has exactly this type, else null.
  template <typename T>
  const T* As() const {
    return std::get_if<T>(&data_);
  }
  const Hashtable* AsTable() const;

  // Integer of any integer type (byte, short, int, long), else the fallback.
  int64_t AsInteger(int64_t fallback) const;

  // Exact equality: the same type and the same value (an int 1 is not a byte 1).
  friend bool operator==(const Value& a, const Value& b);
  friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

  // Short readable form for logs and test failures.
  std::string ToString() const;

 private:
  using Storage = std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, int64_t, std::string,
                               std::vector<uint8_t>, std::vector<int32_t>, std::vector<std::string>,
                               std::shared_ptr<const Hashtable>>;
  Storage data_;
};

// Hash of a value that agrees with operator== (tables hash by their size only).
size_t HashValue(const Value& v);

// Key-to-value table with keys of any value type, kept in insertion order. Setting an existing
// key replaces its value in place.
class Hashtable {
 public:
  using Entry = std::pair<Value, Value>;

  Hashtable() = default;
  Hashtable(std::initializer_list<Entry> entries);

  void Set(const Value& key, Value value);
  // Appends without looking for the key: for builders that already know it is new (decoding).
  void AppendNew(Value key, Value value) { entries_.emplace_back(std::move(key), std::move(value)); }
  void Reserve(size_t n) { entries_.reserve(n); }
  const Value* Find(const Value& key) const;
  Value* Find(const Value& key);
  bool Contains(const Value& key) const { return Find(key) != nullptr; }
  bool Remove(const Value& key);
  void Clear() { entries_.clear(); }

  // Sets every entry of `other` here, in `other`'s order.
  void Merge(const Hashtable& other);

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  friend bool operator==(const Hashtable& a, const Hashtable& b);
  friend bool operator!=(const Hashtable& a, const Hashtable& b) { return !(a == b); }

  std::string ToString() const;

 private:
  std::vector<Entry> entries_;
};

// Whether an integer array holds a value.
struct Extensions {
  static bool Contains(const std::vector<int32_t>& array, int32_t value);
};

}  // namespace room
