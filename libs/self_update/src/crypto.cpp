/*
 * Wraps libsodium for the updater: strict base64, Ed25519 keys and signature checks, and
 * incremental SHA-256 with hex output. Functions that may be the first to reach the library call
 * ensure_sodium() themselves; Sha256 does so in its constructor, so update() and finish() need
 * not. Bad input comes back as an error text or false, while a library that cannot start is fatal.
 */
#include "ferrow/self_update/crypto.hpp"

#include <mutex>

#include <fmt/format.h>
#include <sodium.h>

#include "ferrow/shared/error.hpp"

namespace ferrow::update {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kBase64Quantum = 4;

// Why libsodium refused `text`, for the error message.
std::string base64_refusal(std::string_view text) {
  // Stays npos when the text has no padding, which switches off the after-padding check below.
  const std::size_t padding_start = text.find('=');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool in_alphabet = kBase64Alphabet.find(c) != std::string_view::npos;
    if (!in_alphabet && c != '=')
      return fmt::format("invalid symbol {} at offset {}", static_cast<int>(c), i);
    // For "QQ=A" the padding starts at 2, so the 'A' at 3 is reported as symbol 65 after padding
    // at offset 3.
    if (in_alphabet && padding_start != std::string_view::npos && i > padding_start) {
      return fmt::format("invalid symbol {} after padding at offset {}", static_cast<int>(c), i);
    }
  }
  if (text.size() % kBase64Quantum != 0) return fmt::format("invalid length {}", text.size());
  // What is left has legal symbols and length but wrong bits or padding: in "AB==" the B leaves
  // the four unused bits at 0001 instead of zero.
  return "invalid padding or non-zero trailing bits";
}

}  // namespace

void ensure_sodium() {
  static std::once_flag once;
  // Concurrent first callers wait here until the one initialisation has finished.
  std::call_once(once, [] {
    if (sodium_init() < 0) fatal("libsodium could not be initialised");
  });
}

Result<std::vector<std::uint8_t>, std::string> decode_base64_strict(std::string_view text) {
  ensure_sodium();
  // An upper bound that also covers a partial last group: 44 characters reserve 36 bytes, of which
  // a 32-byte key fills 32. The real length is set after decoding.
  std::vector<std::uint8_t> out(text.size() / kBase64Quantum * 3 + 3);
  std::size_t length = 0;
  // The first nullptr names no characters to ignore, so a line break inside the text is refused.
  // The second asks for no end position, which makes libsodium fail unless it consumed the whole
  // text.
  const int rc = sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length,
                                   nullptr, sodium_base64_VARIANT_ORIGINAL);
  if (rc != 0) return Failure<std::string>{base64_refusal(text)};
  out.resize(length);
  return out;
}

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  ensure_sodium();
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts that NUL: 32 bytes need 45 characters here and return 44.
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

Result<Ed25519PublicKey, std::string> Ed25519PublicKey::parse(std::span<const std::uint8_t> bytes) {
  ensure_sodium();
  if (bytes.size() != kEd25519PublicKeyBytes) {
    return Failure<std::string>{
        fmt::format("a public key is {} bytes, not {}", kEd25519PublicKeyBytes, bytes.size())};
  }
  Bytes key{};
  std::copy(bytes.begin(), bytes.end(), key.begin());
  // libsodium's point addition decodes both operands and refuses exactly the
  // encodings that do not decompress to a curve point (small-order points and
  // points outside the prime-order subgroup decompress and pass; verification
  // refuses small-order keys on its own).
  std::array<std::uint8_t, crypto_core_ed25519_BYTES> sum{};
  // Only the return code matters; the sum itself is discarded.
  if (crypto_core_ed25519_add(sum.data(), key.data(), key.data()) != 0) {
    return Failure<std::string>{"the bytes do not decompress to an Edwards point"};
  }
  return Ed25519PublicKey(key);
}

bool Ed25519PublicKey::verify_strict(std::span<const std::uint8_t> message,
                                     std::span<const std::uint8_t, kEd25519SignatureBytes> signature) const {
  ensure_sodium();
  // libsodium's verification is the strict form: canonical S, R and key not of
  // small order, canonical key encoding, and R compared byte for byte.
  return crypto_sign_ed25519_verify_detached(signature.data(), message.data(), message.size(),
                                             bytes_.data()) == 0;
}

struct Sha256::State {
  crypto_hash_sha256_state sodium;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  ensure_sodium();
  crypto_hash_sha256_init(&state_->sodium);
}

// Defined here because destroying the state needs the complete State type.
Sha256::~Sha256() = default;

void Sha256::update(std::span<const std::uint8_t> bytes) {
  crypto_hash_sha256_update(&state_->sodium, bytes.data(), bytes.size());
}

// Call it once, after the last update(): the final step pads the message and uses up the state.
Sha256Digest Sha256::finish() {
  Sha256Digest digest{};
  crypto_hash_sha256_final(&state_->sodium, digest.data());
  return digest;
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    // High half first, in lowercase: 0xAF becomes "af".
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  return out;
}

}  // namespace ferrow::update
