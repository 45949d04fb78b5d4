/*
 * Holds the login key-values in a list searched from the front and joins them into
 * AuthGetParameters; setting a value leaves that string as it was, so RefreshAuthParameter has to
 * run after the last change.
 */
#include "platform/room/AuthenticationValues.h"

#include "platform/room/UrlEscape.h"

namespace room {

void AuthenticationValues::SetKeyValue(const std::string& key, const std::string& value) {
  for (auto& kv : keyValues_) {
    if (kv.first == key) {
      kv.second = value;
      return;
    }
  }
  keyValues_.emplace_back(key, value);
}

std::string AuthenticationValues::GetKeyValue(const std::string& key) const {
  for (const auto& kv : keyValues_) {
    if (kv.first == key) return kv.second;
  }
  return {};
}

void AuthenticationValues::RefreshAuthParameter() {
  // Rebuilt from nothing, so repeated calls don't pile up pairs.
  AuthGetParameters.clear();
  for (const auto& [key, value] : keyValues_) {
    if (!AuthGetParameters.empty()) AuthGetParameters += "&";
    AuthGetParameters += UrlEscape(key) + "=" + UrlEscape(value);
  }
}

bool AuthenticationValues::HasPassword() const { return !GetKeyValue("password").empty(); }

}  // namespace room
