/*
 * Draws random bytes from the kernel and spells them as hex, and compares two secrets by gathering
 * their differences over the full length.
 */
#include "platform/web/token.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <stdexcept>

namespace platform::web {

namespace {

// getrandom may return fewer bytes than asked, or be interrupted by a signal.
void fillRandom(unsigned char* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = getrandom(out + done, size - done, 0);
        // Nothing was written, so the same range is asked for again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error("getrandom failed");
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace

std::string randomToken() {
    std::array<unsigned char, 32> bytes{};
    fillRandom(bytes.data(), bytes.size());
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        // High half first: byte 0x3f becomes "3f".
        hex += digits[byte >> 4];
        hex += digits[byte & 0xf];
    }
    return hex;
}

bool sameSecret(std::string_view given, std::string_view secret) {
    // The loop indexes both views by one length, so unequal sizes must leave here.
    if (given.size() != secret.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < secret.size(); ++i) {
        // A differing bit stays set: 'a' (0x61) against 'c' (0x63) leaves 0x02, whatever follows.
        difference = static_cast<unsigned char>(difference | (given[i] ^ secret[i]));
    }
    return difference == 0;
}

}  // namespace platform::web
