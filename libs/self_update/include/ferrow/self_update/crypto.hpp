#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/result.hpp"

// The cryptographic primitives of self-update (libsodium underneath).
namespace ferrow::update {

// Standard base64 (RFC 4648, "+" and "/"), "=" padding required in its canonical
// form, non-zero pad bits rejected, no whitespace. The error text says why.
[[nodiscard]] Result<std::vector<std::uint8_t>, std::string> decode_base64_strict(std::string_view text);

// Standard base64 with canonical padding.
[[nodiscard]] std::string encode_base64(std::span<const std::uint8_t> bytes);

inline constexpr std::size_t kEd25519PublicKeyBytes = 32;
inline constexpr std::size_t kEd25519SignatureBytes = 64;

// An Ed25519 public key: a compressed Edwards point known to decompress.
class Ed25519PublicKey {
 public:
  using Bytes = std::array<std::uint8_t, kEd25519PublicKeyBytes>;

  // Fails when the bytes are not 32 long or do not decompress to a curve point.
  [[nodiscard]] static Result<Ed25519PublicKey, std::string> parse(std::span<const std::uint8_t> bytes);

  [[nodiscard]] const Bytes& bytes() const { return bytes_; }

  // Strict RFC 8032 Ed25519 (no context, no pre-hash): S canonical, neither R nor
  // the key of small order, the recomputed R equal to the signature's byte for byte.
  [[nodiscard]] bool verify_strict(std::span<const std::uint8_t> message,
                                   std::span<const std::uint8_t, kEd25519SignatureBytes> signature) const;

  friend bool operator==(const Ed25519PublicKey&, const Ed25519PublicKey&) = default;

 private:
  explicit Ed25519PublicKey(const Bytes& bytes) : bytes_(bytes) {}
  Bytes bytes_;
};

inline constexpr std::size_t kSha256Bytes = 32;
using Sha256Digest = std::array<std::uint8_t, kSha256Bytes>;

// An incremental SHA-256.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::span<const std::uint8_t> bytes);
  [[nodiscard]] Sha256Digest finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Lower-case hexadecimal, two digits per byte, high half first.
[[nodiscard]] std::string to_hex(std::span<const std::uint8_t> bytes);

// Makes libsodium ready; safe to call from any thread, any number of times.
void ensure_sodium();

}  // namespace ferrow::update
