#pragma once
// The value kinds of the game protocol as C++ types.
//
// The wire distinguishes an absent string or array from an empty one, so those kinds are
// optionals: std::nullopt is the absent form (written as length -1), an engaged empty value is
// the empty text or array. Records are shared: a decoded login reply hands the same record
// objects to several owners, and edits through one are seen by all.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {

using String = std::optional<std::string>;
using ByteArray = std::optional<std::vector<uint8_t>>;
using IntArray = std::optional<std::vector<int32_t>>;
using StringArray = std::optional<std::vector<String>>;

template <class T>
using Record = std::shared_ptr<T>;
template <class T>
using RecordArray = std::optional<std::vector<std::shared_ptr<T>>>;

// Largest UTF-8 byte count a string may have, and largest element count of the arrays whose
// count is a 16-bit field (string[] and record arrays).
inline constexpr int32_t kMaxStringBytes = 32767;
inline constexpr int32_t kMaxShortCount = 32767;

}  // namespace net
