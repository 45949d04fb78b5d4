#pragma once
// RFC 3986 percent-encoding: everything but the unreserved characters (A-Z a-z 0-9 - . _ ~)
// is escaped as %XX with upper-case hex digits. Used for the authentication query string and
// for player names in the friend and invitation answers.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace room {

std::string UrlEscape(std::string_view text);
// Undoes UrlEscape; a '%' not followed by two hex digits is kept as it is. '+' stays '+'.
std::string UrlUnescape(std::string_view text);

// Splits "k1=v1&k2=v2" into unescaped pairs, in order. A pair without '=' has an empty value.
std::vector<std::pair<std::string, std::string>> ParseQueryString(std::string_view query);

}  // namespace room
