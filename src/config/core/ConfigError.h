#pragma once
// Errors of the config machinery. Data errors (bad cells, duplicate keys, missing rows) throw
// ConfigError with the game's own texts; position errors (a missing cell, a negative row index)
// throw std::out_of_range; a missing key argument throws std::invalid_argument.

#include <stdexcept>
#include <string>

namespace config {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace config
