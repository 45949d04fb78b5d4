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

}  // namespace

bool IsLoginTokenForm(std::string_view text) {
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

const std::string& ClientLoginToken() {
  if (!configured) {
    const char* env = std::getenv("GAME_LOGIN_TOKEN");
    if (env != nullptr && *env != '\0') {
      if (!IsLoginTokenForm(env)) throw std::invalid_argument(std::string("GAME_LOGIN_TOKEN: ") + std::string(kFormError));
      configured = std::string(env);
    } else {
      configured = std::string(kDefaultLoginToken);
    }
  }
  return *configured;
}

void SetClientLoginToken(std::string token) {
  if (!IsLoginTokenForm(token)) throw std::invalid_argument(std::string(kFormError));
  configured = std::move(token);
}

}  // namespace net
