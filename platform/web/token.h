// The secrets of the web front end: the token in the printed link and the
// session cookie it is exchanged for.
#pragma once

#include <string>
#include <string_view>

namespace platform::web {

// 32 bytes from getrandom, as 64 lowercase hex digits.
std::string randomToken();

// Whether `given` equals `secret`, in a time that does not depend on where
// they differ (only on their lengths, which are no secret).
bool sameSecret(std::string_view given, std::string_view secret);

}  // namespace platform::web
