#pragma once
// The client's login token, the "token" authentication parameter of every login: 32 upper-case
// hexadecimal characters. It is a setting, not a literal at the call site: GAME_LOGIN_TOKEN
// when set, else the default value; the app or a test may set another one.
// It is a secret of the client: the debug dump of C2S_Login masks it. Main thread only.

#include <string>
#include <string_view>

namespace net {

bool IsLoginTokenForm(std::string_view text);

// Throws std::invalid_argument when GAME_LOGIN_TOKEN is set but not of the token's form.
const std::string& ClientLoginToken();

// Throws std::invalid_argument when token is not of the token's form.
void SetClientLoginToken(std::string token);

// The analytics SDK's app key, a setting of the same form: GAME_ANALYTICS_APP_KEY when set, else
// the default value.
const std::string& AnalyticsAppKey();
void SetAnalyticsAppKey(std::string key);

}  // namespace net
