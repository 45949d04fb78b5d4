#pragma once
// Authentication sent on every connection (and every reconnection): the type, the known user
// id, the login key-values as a query string, and the session secret the server issued at the
// last successful login (`Token`), which a re-login by uid must present.

#include <string>
#include <utility>
#include <vector>

#include "platform/room/Codes.h"

namespace room {

class AuthenticationValues {
 public:
  CustomAuthenticationType authType = CustomAuthenticationType::None;
  std::string UserId;
  std::string AuthGetParameters;
  // Issued by the server after login; sent back on the next authentication.
  std::string Token;

  // Sets a key-value; an existing key keeps its place in the order.
  void SetKeyValue(const std::string& key, const std::string& value);
  // The value of a key, empty when absent.
  std::string GetKeyValue(const std::string& key) const;
  const std::vector<std::pair<std::string, std::string>>& keyValueDic() const { return keyValues_; }

  // AuthGetParameters = "k1=v1&k2=v2..." over the key-values in order, both sides escaped.
  void RefreshAuthParameter();

  // Whether the key-values carry a non-empty password (sent only over an encrypted connection).
  bool HasPassword() const;

 private:
  std::vector<std::pair<std::string, std::string>> keyValues_;
};

}  // namespace room
