// The address the web front end listens on, as given to --listen: a loopback
// host and a port, nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::web {

struct ListenAddress {
    std::string ip;       // numeric, as the socket takes it: "127.0.0.1", "::1"
    std::uint16_t port;   // 0 picks a free one
    std::string urlHost;  // as a URL writes it: "127.0.0.1", "[::1]"
};

// Reads "HOST:PORT", HOST an IPv4 literal, "[IPv6]" or "localhost" (taken as
// 127.0.0.1, whatever the resolver would say). Empty, with `error` set to one
// line, when the form is wrong or the host is not loopback.
std::optional<ListenAddress> parseListenAddress(std::string_view text, std::string& error);

// Whether a Host header's value names this machine's loopback ("127.0.0.1",
// "localhost", "[::1]"), with or without a port: the port may be a tunnel's.
bool isLoopbackHost(std::string_view host);

}  // namespace platform::web
