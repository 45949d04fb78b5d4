/*
 * Implements the tagged value and the insertion-ordered table that holds such values as keys and
 * values. The two types are mutually recursive: comparing, hashing or printing a value may lead
 * into a table, and table lookups come back to value equality. Tables do no hashing themselves;
 * lookup is a linear scan, and HashValue serves callers that build their own index.
 */
#include "platform/room/Value.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace room {

// The table is held behind a shared pointer to const, so copies of a Value share one table that
// cannot be changed through any of them.
Value::Value(const Hashtable& table) : data_(std::make_shared<const Hashtable>(table)) {}
Value::Value(Hashtable&& table) : data_(std::make_shared<const Hashtable>(std::move(table))) {}

const Hashtable* Value::AsTable() const {
  auto p = std::get_if<std::shared_ptr<const Hashtable>>(&data_);
  return p ? p->get() : nullptr;
}

// Widens without loss. A bool is not counted as an integer and yields the fallback, as does null.
int64_t Value::AsInteger(int64_t fallback) const {
  switch (type()) {
    case Type::Byte: return *As<uint8_t>();
    case Type::Short: return *As<int16_t>();
    case Type::Int: return *As<int32_t>();
    case Type::Long: return *As<int64_t>();
    default: return fallback;
  }
}

bool operator==(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  // Comparing the variants directly would compare the shared pointers, making two separately built
  // tables with equal contents differ.
  if (a.type() == Value::Type::Table) return *a.AsTable() == *b.AsTable();
  return a.data_ == b.data_;
}

namespace {
template <typename T>
std::string JoinArray(const std::vector<T>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ",";
    if constexpr (std::is_same_v<T, std::string>) {
      out += "\"" + items[i] + "\"";
    } else {
      out += std::to_string(items[i]);
    }
  }
  return out + "]";
}
}  // namespace

std::string Value::ToString() const {
  switch (type()) {
    case Type::Null: return "null";
    case Type::Bool: return *As<bool>() ? "true" : "false";
    case Type::Byte: return std::to_string(*As<uint8_t>()) + "b";
    case Type::Short: return std::to_string(*As<int16_t>()) + "s";
    case Type::Int: return std::to_string(*As<int32_t>());
    case Type::Long: return std::to_string(*As<int64_t>()) + "L";
    case Type::String: return "\"" + *As<std::string>() + "\"";
    case Type::ByteArray: return "bytes(" + std::to_string(As<std::vector<uint8_t>>()->size()) + ")";
    case Type::IntArray: return JoinArray(*As<std::vector<int32_t>>());
    case Type::StringArray: return JoinArray(*As<std::vector<std::string>>());
    case Type::Table: return AsTable()->ToString();
  }
  return "?";
}

Hashtable::Hashtable(std::initializer_list<Entry> entries) {
  for (const auto& e : entries) Set(e.first, e.second);
}

size_t HashValue(const Value& v) {
  // Seeding with the type lets an int 1 and a byte 1 hash differently, in step with operator==
  // treating them as unequal.
  size_t h = std::hash<int>()(static_cast<int>(v.type()));
  auto mix = [&h](size_t x) { h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  switch (v.type()) {
    case Value::Type::Null: break;
    case Value::Type::Bool: mix(*v.As<bool>() ? 1 : 0); break;
    case Value::Type::Byte:
    case Value::Type::Short:
    case Value::Type::Int:
    case Value::Type::Long: mix(std::hash<int64_t>()(v.AsInteger(0))); break;
    case Value::Type::String: mix(std::hash<std::string>()(*v.As<std::string>())); break;
    case Value::Type::ByteArray: {
      const auto& b = *v.As<std::vector<uint8_t>>();
      // Views the bytes as characters to hash them in place, without a copy.
      mix(std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
      break;
    }
    case Value::Type::IntArray:
      for (int32_t x : *v.As<std::vector<int32_t>>()) mix(std::hash<int32_t>()(x));
      break;
    case Value::Type::StringArray:
      for (const auto& x : *v.As<std::vector<std::string>>()) mix(std::hash<std::string>()(x));
      break;
    // Equal tables may hold their entries in different orders, so an order-dependent mix over the
    // entries would break agreement with operator==. The size is the same for both.
    case Value::Type::Table: mix(v.AsTable()->size()); break;
  }
  return h;
}

void Hashtable::Set(const Value& key, Value value) {
  if (Value* existing = Find(key)) {
    *existing = std::move(value);
    return;
  }
  // A new key goes to the end, whereas the branch above leaves a replaced entry at its old
  // position. Appending may reallocate, so pointers from Find do not survive it.
  entries_.emplace_back(key, std::move(value));
}

const Value* Hashtable::Find(const Value& key) const {
  for (const auto& e : entries_) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

Value* Hashtable::Find(const Value& key) {
  for (auto& e : entries_) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

bool Hashtable::Remove(const Value& key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  // Erasing shifts the later entries down, which keeps their order at linear cost.
  entries_.erase(it);
  return true;
}

void Hashtable::Merge(const Hashtable& other) {
  for (const auto& e : other.entries_) Set(e.first, e.second);
}

// Equal when both hold the same keys with equal values, whatever their order.
bool operator==(const Hashtable& a, const Hashtable& b) {
  // With equal sizes and unique keys, checking one direction is enough: each key of a then matches
  // a different key of b. AppendNew callers must therefore keep keys unique.
  if (a.size() != b.size()) return false;
  for (const auto& e : a.entries_) {
    const Value* v = b.Find(e.first);
    if (!v || *v != e.second) return false;
  }
  return true;
}

std::string Hashtable::ToString() const {
  std::string out = "{";
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i) out += ", ";
    out += entries_[i].first.ToString() + ": " + entries_[i].second.ToString();
  }
  return out + "}";
}

bool Extensions::Contains(const std::vector<int32_t>& array, int32_t value) {
  return std::find(array.begin(), array.end(), value) != array.end();
}

}  // namespace room
