/*
 * Serves two process-wide settings, each kept in an optional slot that its setter or its first
 * read fills. Both getters go through HexSetting, which prefers a non-empty environment variable
 * to the default. Once a slot is filled the environment is not consulted again, so a setter called
 * before the first read keeps the variable from being looked at.
 */
#include "net/rules/LoginToken.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace net {
namespace {

// The token when nothing configures another.
constexpr std::string_view kDefaultLoginToken = "7E3A9B41F06C28D5B9A4E17C30F6D82B";
constexpr std::string_view kFormError = "the login token must be 32 upper-case hexadecimal characters";

std::optional<std::string> configured;

constexpr std::string_view kDefaultAnalyticsAppKey = "D32E4D4DAE9573D30DD50FF07E421F4B";
std::optional<std::string> configuredAppKey;

// A 32-hex setting: the environment variable when set (refused when malformed), else the default.
const std::string& HexSetting(std::optional<std::string>& slot, const char* variable, std::string_view fallback,
                              std::string_view what) {
  if (!slot) {
    const char* env = std::getenv(variable);
    // A variable set to the empty string counts as unset and gives the default.
    if (env != nullptr && *env != '\0') {
      if (!IsLoginTokenForm(env)) {
        // Thrown while the slot is still empty, so the next read checks the variable again. The
        // message names the variable but leaves out its value.
        throw std::invalid_argument(std::string(variable) + ": the " + std::string(what) +
                                    " must be 32 upper-case hexadecimal characters");
      }
      slot = std::string(env);
    } else {
      slot = std::string(fallback);
    }
  }
  return *slot;
}

}  // namespace

bool IsLoginTokenForm(std::string_view text) {
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

const std::string& ClientLoginToken() {
  return HexSetting(configured, "GAME_LOGIN_TOKEN", kDefaultLoginToken, "login token");
}

void SetClientLoginToken(std::string token) {
  if (!IsLoginTokenForm(token)) throw std::invalid_argument(std::string(kFormError));
  // When the slot is already filled this assigns to the string in place, so references handed out
  // by ClientLoginToken show the new value.
  configured = std::move(token);
}

const std::string& AnalyticsAppKey() {
  return HexSetting(configuredAppKey, "GAME_ANALYTICS_APP_KEY", kDefaultAnalyticsAppKey, "analytics app key");
}

void SetAnalyticsAppKey(std::string key) {
  if (!IsLoginTokenForm(key)) throw std::invalid_argument("the analytics app key must be 32 upper-case hexadecimal characters");
  configuredAppKey = std::move(key);
}

}  // namespace net
