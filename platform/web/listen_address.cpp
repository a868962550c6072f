#include "platform/web/listen_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform::web {

namespace {

struct HostAndPort {
    std::string_view host;  // without the brackets of an IPv6 literal
    std::string_view port;  // empty when there is none
    bool bracketed = false;
};

// Splits at the last colon outside brackets; empty when the form is wrong.
std::optional<HostAndPort> split(std::string_view text) {
    if (text.starts_with('[')) {
        auto close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        auto rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
        return HostAndPort{text.substr(1, close - 1), rest.empty() ? rest : rest.substr(1), true};
    }
    auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return HostAndPort{text, {}, false};
    return HostAndPort{text.substr(0, colon), text.substr(colon + 1), false};
}

std::optional<std::uint16_t> parsePort(std::string_view text) {
    std::uint16_t port = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return port;
}

bool isLocalhost(std::string_view host) {
    return std::ranges::equal(host, std::string_view("localhost"),
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool isLoopbackIPv4(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

bool isLoopbackIPv6(const std::string& host) {
    in6_addr address{};
    return inet_pton(AF_INET6, host.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
}

std::optional<ListenAddress> loopback(const HostAndPort& parts, std::uint16_t port) {
    std::string host(parts.host);
    if (parts.bracketed && isLoopbackIPv6(host)) return ListenAddress{"::1", port, "[::1]"};
    if (parts.bracketed) return std::nullopt;
    if (isLocalhost(host)) return ListenAddress{"127.0.0.1", port, "127.0.0.1"};
    if (isLoopbackIPv4(host)) return ListenAddress{host, port, host};
    return std::nullopt;
}

}  // namespace

std::optional<ListenAddress> parseListenAddress(std::string_view text, std::string& error) {
    auto parts = split(text);
    auto port = parts ? parsePort(parts->port) : std::nullopt;
    if (!port) {
        error =
            "cannot listen on \"" + std::string(text) + "\": the form is HOST:PORT, as 127.0.0.1:8080 or [::1]:8080";
        return std::nullopt;
    }
    auto address = loopback(*parts, *port);
    if (!address) {
        error = "cannot listen on \"" + std::string(text) +
            "\": only a loopback address is allowed (127.0.0.1, [::1] or localhost)";
    }
    return address;
}

bool isLoopbackHost(std::string_view host) {
    auto parts = split(host);
    if (!parts || (!parts->port.empty() && !parsePort(parts->port))) return false;
    // "127.0.0.1:" has an empty port after its colon, which no client sends.
    if (parts->port.empty() && host.ends_with(':')) return false;
    if (parts->bracketed) return parts->host == "::1";
    return parts->host == "127.0.0.1" || isLocalhost(parts->host);
}

}  // namespace platform::web
