#pragma once
// Errors of the protocol layer.
//
//   ProtocolFormatError  bytes from outside that cannot be a valid value (a bad count)
//   NotSupportedError    a value the wire format cannot carry (a string of 32768+ bytes)
//   KeyNotFoundError     a code or key without an entry (message code, result code)
// Programming errors (a record field left null before encoding) are std::logic_error, and
// stream misuse (bad seek) std::invalid_argument.

#include <stdexcept>
#include <string>

namespace net {

class ProtocolFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NotSupportedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KeyNotFoundError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

}  // namespace net
