#pragma once
// ApiMessage: the fixed text of every result code the game server answers with (rtCode; 2001
// is success). A developer aid: texts shown to players come from the localization term
// "ApiMessage/<code>" instead.

#include <cstdint>
#include <map>
#include <string>

namespace net {

class ApiMessage {
 public:
  // The result code of a request the game server granted.
  static constexpr int32_t kSuccess = 2001;

  ApiMessage() = default;
  // The text of key; KeyNotFoundError when the code has none.
  static const std::string& apiMessage(int32_t key);
  // All 95 entries.
  static const std::map<int32_t, std::string>& message();
};

}  // namespace net
