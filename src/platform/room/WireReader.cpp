/*
 * Decodes one received message from a byte span, checking each length against the bytes left
 * before using it. DecodeMessage reads the type byte, then the fields of that type, through
 * WireReader, whose methods all advance one shared position. ReadValue calls itself for table keys
 * and values, with KeyIndex finding duplicate keys. A failed read returns false up the whole
 * chain, and the first error recorded is the one reported.
 */
#include "platform/room/WireReader.h"

#include "platform/room/WireWriter.h"

#include <algorithm>
#include <random>
#include <vector>

namespace room {

namespace {

// Keys of one decoded table, as indexes into its entries: open addressing over a power-of-two
// array, hashes mixed with a per-process seed so that crafted keys cannot pile into one run.
// Each slot keeps 32 bits of its key's hash, so that probing and growing touch the entries
// only when two hashes agree.
class KeyIndex {
 public:
  // Keeps a reference, so the table must outlive the index, and its entries must keep their
  // positions while keys are added.
  explicit KeyIndex(const Hashtable& table) : table_(table) {}

  // Room for n keys at once (n is bounded by the bytes left, so by the datagram's size).
  void Reserve(size_t n) {
    // At least two slots per key, so Add never has to grow for the n keys announced: n = 20 goes
    // 16, 32, 64.
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    slots_.assign(size, 0);
  }

  // Adds entry i (the last appended); false when an earlier entry has the same key.
  bool Add(size_t i) {
    // At most half the slots are ever filled, so the probe below is sure to meet a free one and
    // end.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const auto hash = static_cast<uint32_t>(Mix(HashValue(Key(i))));
    const size_t mask = slots_.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
      const uint64_t slot = slots_[s];
      if (slot == 0) {
        slots_[s] = Slot(hash, i);
        ++count_;
        return true;
      }
      // Equal hashes alone do not prove a duplicate, so the keys themselves decide; otherwise
      // probing goes on.
      if (static_cast<uint32_t>(slot >> 32) == hash && Key(static_cast<uint32_t>(slot) - 1) == Key(i)) return false;
    }
  }

 private:
  static uint64_t Seed() {
    static const uint64_t seed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    return seed;
  }
  // Spreads every input bit over the result, which matters because the slot is picked from the low
  // bits alone.
  static uint64_t Mix(uint64_t h) {
    h ^= Seed();
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
  }
  // The index is stored plus one so that a used slot is never 0: entry 0 with hash 0 becomes 1.
  static uint64_t Slot(uint32_t hash, size_t i) { return (static_cast<uint64_t>(hash) << 32) | static_cast<uint32_t>(i + 1); }
  const Value& Key(size_t i) const { return (table_.begin() + static_cast<std::ptrdiff_t>(i))->first; }

  void Grow() {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(std::max<size_t>(16, old.size() * 2), 0);
    const size_t mask = slots_.size() - 1;
    for (uint64_t slot : old) {
      if (slot == 0) continue;
      // The stored hash gives the new position without hashing the key again. The entries are
      // already known to be distinct, so only a free slot is sought.
      size_t s = static_cast<uint32_t>(slot >> 32) & mask;
      while (slots_[s] != 0) s = (s + 1) & mask;
      slots_[s] = slot;
    }
  }

  const Hashtable& table_;
  std::vector<uint64_t> slots_;  // 32 bits of hash, entry index + 1; 0 is free
  size_t count_ = 0;
};

}  // namespace

bool WireReader::Fail(const char* what) {
  // Later failures do not overwrite the first message. Returning false lets callers fail in one
  // statement, with text such as "truncated u32 at byte 5".
  if (error_.empty()) error_ = std::string(what) + " at byte " + std::to_string(pos_);
  return false;
}

bool WireReader::Need(size_t n, const char* what) {
  // Compares with what remains rather than adding n to the position, a sum that could wrap for a
  // huge n.
  if (remaining() < n) return Fail(what);
  return true;
}

bool WireReader::ReadU8(uint8_t& v) {
  if (!Need(1, "truncated byte")) return false;
  v = bytes_[pos_++];
  return true;
}

bool WireReader::ReadU16(uint16_t& v) {
  if (!Need(2, "truncated u16")) return false;
  // Multi-byte integers arrive most significant byte first: 0x01 0x02 reads as 258.
  v = static_cast<uint16_t>((bytes_[pos_] << 8) | bytes_[pos_ + 1]);
  pos_ += 2;
  return true;
}

bool WireReader::ReadU32(uint32_t& v) {
  if (!Need(4, "truncated u32")) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | bytes_[pos_ + i];
  pos_ += 4;
  return true;
}

bool WireReader::ReadU64(uint64_t& v) {
  if (!Need(8, "truncated u64")) return false;
  v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | bytes_[pos_ + i];
  pos_ += 8;
  return true;
}

bool WireReader::ReadI16(int16_t& v) {
  uint16_t u;
  if (!ReadU16(u)) return false;
  v = static_cast<int16_t>(u);
  return true;
}

bool WireReader::ReadI32(int32_t& v) {
  uint32_t u;
  if (!ReadU32(u)) return false;
  v = static_cast<int32_t>(u);
  return true;
}

bool WireReader::ReadI64(int64_t& v) {
  uint64_t u;
  if (!ReadU64(u)) return false;
  v = static_cast<int64_t>(u);
  return true;
}

bool WireReader::ReadString(std::string& s) {
  uint32_t n;
  if (!ReadU32(n)) return false;
  // Checked before the copy, so a false length cannot cause a large allocation.
  if (!Need(n, "string longer than the bytes left")) return false;
  s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
  pos_ += n;
  return true;
}

// Reads a type tag, then the body that the tag calls for. On failure v keeps its earlier value, as
// it is assigned only after a complete read.
bool WireReader::ReadValue(Value& v, int depth) {
  uint8_t tag;
  if (!ReadU8(tag)) return false;
  switch (static_cast<Value::Type>(tag)) {
    case Value::Type::Null: v = Value(); return true;
    case Value::Type::Bool: {
      uint8_t b;
      if (!ReadU8(b)) return false;
      if (b > 1) return Fail("bool byte other than 0 or 1");
      v = Value(b == 1);
      return true;
    }
    case Value::Type::Byte: {
      uint8_t b;
      if (!ReadU8(b)) return false;
      v = Value(b);
      return true;
    }
    case Value::Type::Short: {
      int16_t x;
      if (!ReadI16(x)) return false;
      v = Value(x);
      return true;
    }
    case Value::Type::Int: {
      int32_t x;
      if (!ReadI32(x)) return false;
      v = Value(x);
      return true;
    }
    case Value::Type::Long: {
      int64_t x;
      if (!ReadI64(x)) return false;
      v = Value(x);
      return true;
    }
    case Value::Type::String: {
      std::string s;
      if (!ReadString(s)) return false;
      v = Value(std::move(s));
      return true;
    }
    case Value::Type::ByteArray: {
      uint32_t n;
      if (!ReadU32(n) || !Need(n, "byte array longer than the bytes left")) return false;
      std::vector<uint8_t> b(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                             bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
      pos_ += n;
      v = Value(std::move(b));
      return true;
    }
    case Value::Type::IntArray: {
      uint32_t n;
      if (!ReadU32(n)) return false;
      // Dividing avoids the 32-bit wrap of n * 4: a count of 0x40000001 would give 4 and pass.
      if (remaining() / 4 < n) return Fail("int array longer than the bytes left");
      std::vector<int32_t> a(n);
      // The results need no check, since the count test has already ensured four bytes for each
      // element.
      for (auto& x : a) ReadI32(x);
      v = Value(std::move(a));
      return true;
    }
    case Value::Type::StringArray: {
      uint32_t n;
      if (!ReadU32(n)) return false;
      // Each string takes at least its four-byte length, so this bounds the vector allocated next;
      // ReadString checks the characters.
      if (remaining() / 4 < n) return Fail("string array longer than the bytes left");
      std::vector<std::string> a(n);
      for (auto& s : a) {
        if (!ReadString(s)) return false;
      }
      v = Value(std::move(a));
      return true;
    }
    case Value::Type::Table: {
      // Limits the recursion, and with it the stack that a deeply nested message can use.
      if (depth >= kMaxTableDepth) return Fail("tables nested too deep");
      uint32_t n;
      if (!ReadU32(n)) return false;
      // An entry needs at least two bytes, one tag for the key and one for the value. This bounds
      // both reservations below.
      if (remaining() / 2 < n) return Fail("table longer than the bytes left");
      // Duplicates are found through a hash index of the entries, so a long table costs
      // linear time rather than a scan per key, and no allocation per key.
      Hashtable t;
      t.Reserve(n);
      KeyIndex index(t);
      index.Reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        Value key, value;
        if (!ReadValue(key, depth + 1)) return false;
        // HashValue tells tables apart only by size, so table keys of equal size would all share
        // one hash.
        if (key.IsNull() || key.type() == Value::Type::Table) return Fail("table key null or a table");
        if (!ReadValue(value, depth + 1)) return false;
        t.AppendNew(std::move(key), std::move(value));
        // Must follow AppendNew, because the index reads the key from the table at position i.
        if (!index.Add(i)) return Fail("duplicate table key");
      }
      v = Value(std::move(t));
      return true;
    }
  }
  return Fail("unknown value type");
}

bool WireReader::ReadParameters(Parameters& p) {
  uint16_t n;
  if (!ReadU16(n)) return false;
  if (remaining() / 2 < n) return Fail("parameter count beyond the bytes left");
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t key;
    Value value;
    if (!ReadU8(key) || !ReadValue(value)) return false;
    // Looked up before Set, so a repeated key is an error. Parameters read before a failure stay
    // in p.
    if (p.Contains(key)) return Fail("duplicate parameter key");
    p.Set(key, std::move(value));
  }
  return true;
}

bool DecodeMessage(std::span<const uint8_t> bytes, Message& out, std::string& error) {
  WireReader r(bytes);
  // Clears whatever a reused message held. After a failure, out may be partly filled and should
  // not be used.
  out = Message();
  bool ok = r.ReadU8(out.type);
  if (ok) {
    switch (out.type) {
      case MessageType::OperationRequest:
        ok = r.ReadU8(out.request.code) && r.ReadParameters(out.request.parameters);
        break;
      case MessageType::OperationResponse:
        ok = r.ReadU8(out.response.code) && r.ReadI16(out.response.returnCode) &&
             r.ReadString(out.response.debugMessage) && r.ReadParameters(out.response.parameters);
        break;
      case MessageType::Event:
        ok = r.ReadU8(out.event.code) && r.ReadParameters(out.event.parameters);
        break;
      case MessageType::Ping:
        ok = r.ReadU32(out.pingToken);
        break;
      case MessageType::Pong:
        ok = r.ReadU32(out.pingToken) && r.ReadI64(out.serverTimeMs);
        break;
      default:
        // The reader itself has not failed here and holds no error text, so the message is made
        // directly.
        error = "unknown message type " + std::to_string(out.type);
        return false;
    }
  }
  if (!ok) {
    error = r.error();
    return false;
  }
  // A message must fill its bytes exactly; a valid ping followed by one extra byte is refused.
  if (!r.AtEnd()) {
    error = std::to_string(r.remaining()) + " bytes after the message";
    return false;
  }
  return true;
}

}  // namespace room
