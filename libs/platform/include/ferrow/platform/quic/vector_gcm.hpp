#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace ferrow::platform::quic {

// One AES-GCM key (128 or 256 bits; 12-byte nonces, 16-byte tags) run by
// Intel's multi-buffer crypto library, which picks the widest AES code the
// CPU has (vector AES over 512-bit registers where present). The expanded key
// is wiped when the object goes.
class VectorGcmKey {
 public:
  static constexpr std::size_t kTagSize = 16;
  static constexpr std::size_t kNonceSize = 12;

  // True when the CPU has the AES and carry-less multiply instructions;
  // without them the library's code is slower than GnuTLS's.
  [[nodiscard]] static bool available();
  // A key of 16 or 32 bytes; empty for any other size or when unavailable.
  [[nodiscard]] static std::optional<VectorGcmKey> make(std::span<const std::uint8_t> key);

  VectorGcmKey(VectorGcmKey&& other) noexcept;
  VectorGcmKey& operator=(VectorGcmKey&& other) noexcept;
  VectorGcmKey(const VectorGcmKey&) = delete;
  VectorGcmKey& operator=(const VectorGcmKey&) = delete;
  ~VectorGcmKey();

  // 16 or 32.
  [[nodiscard]] std::size_t key_size() const;
  // Writes the ciphertext and then the tag (plaintext.size() + kTagSize
  // bytes) to `out`, which may be plaintext.data().
  void seal(std::uint8_t* out, std::span<const std::uint8_t> plaintext,
            std::span<const std::uint8_t, kNonceSize> nonce, std::span<const std::uint8_t> aad) const;
  // Opens `sealed` (ciphertext, then tag) into `out` (sealed.size() -
  // kTagSize bytes; may be sealed.data()). False when `sealed` is shorter
  // than a tag or its tag does not match (compared in constant time); the
  // bytes written to `out` are then wiped.
  [[nodiscard]] bool open(std::uint8_t* out, std::span<const std::uint8_t> sealed,
                          std::span<const std::uint8_t, kNonceSize> nonce,
                          std::span<const std::uint8_t> aad) const;

 private:
  struct Expanded;
  struct ExpandedDeleter {
    void operator()(Expanded* expanded) const;
  };
  explicit VectorGcmKey(std::unique_ptr<Expanded, ExpandedDeleter> expanded);

  std::unique_ptr<Expanded, ExpandedDeleter> expanded_;
};

}  // namespace ferrow::platform::quic
