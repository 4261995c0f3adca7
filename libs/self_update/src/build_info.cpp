/*
 * Turns two build definitions into the default manifest address and the bytes of the update key,
 * and formats the client's user agent. The key's length is checked at compile time, its digits are
 * decoded on each call.
 */
#include "ferrow/self_update/build_info.hpp"

#include <fmt/format.h>

// Both come from CMake cache variables (libs/self_update/CMakeLists.txt).
#ifndef FERROW_UPDATE_PUBLIC_KEY_HEX
#error "FERROW_UPDATE_PUBLIC_KEY_HEX must be defined by the build"
#endif
#ifndef FERROW_UPDATE_MANIFEST_URL
#error "FERROW_UPDATE_MANIFEST_URL must be defined by the build"
#endif

namespace ferrow::update {
namespace {

constexpr std::string_view kPublicKeyHex = FERROW_UPDATE_PUBLIC_KEY_HEX;
static_assert(kPublicKeyHex.size() == 2 * kEd25519PublicKeyBytes, "the update key is 32 bytes in hex");

// Takes either case. The caller must pass a hex digit, since whatever is not 0-9 or a-f is
// computed as an uppercase letter.
constexpr std::uint8_t hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return static_cast<std::uint8_t>(c - 'A' + 10);
}

}  // namespace

std::string client_user_agent(std::string_view version) {
  return fmt::format("vexholm-client/{} ({}+{})", version, kOsName, kRevision);
}

std::string_view default_manifest_url() {
  return FERROW_UPDATE_MANIFEST_URL;
}

Ed25519PublicKey::Bytes compiled_in_public_key() {
  Ed25519PublicKey::Bytes key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    // The first digit of a pair is the high half: "3f" gives 3 << 4 | 15 = 63.
    key[i] =
        static_cast<std::uint8_t>(hex_digit(kPublicKeyHex[2 * i]) << 4 | hex_digit(kPublicKeyHex[2 * i + 1]));
  }
  return key;
}

}  // namespace ferrow::update
