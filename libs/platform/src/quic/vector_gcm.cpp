/*
 * Seals and opens data with AES-GCM under a 128-bit or 256-bit key, using the library's vector
 * code. make() expands a key once into aligned storage owned by the key object; seal() and open()
 * reuse that expansion and pick the 128 or 256 routine from the stored key size. Library calls go
 * through one shared dispatch table. When the CPU cannot supply it, available() is false and
 * make() returns nothing.
 */
#include "ferrow/platform/quic/vector_gcm.hpp"

#include <array>
#include <new>

#include <intel-ipsec-mb.h>
#include <sodium.h>

namespace ferrow::platform::quic {
namespace {

constexpr std::size_t kAes128KeySize = 16;
constexpr std::size_t kAes256KeySize = 32;
// The library's code reads the expanded key with aligned vector loads.
constexpr std::size_t kKeyAlignment = 64;
constexpr std::uint64_t kNeededFeatures = IMB_FEATURE_AESNI | IMB_FEATURE_PCLMULQDQ;

// The library's dispatch table for this CPU, set up once. Its AES-GCM calls
// keep no state in it, so every thread shares it.
const IMB_MGR* manager() {
  // The static's initializer runs once even when threads race here. A failure is kept too: once
  // null, later calls return null without another try.
  static const IMB_MGR* const shared = []() -> const IMB_MGR* {
    IMB_MGR* mgr = alloc_mb_mgr(0);
    if (mgr == nullptr) return nullptr;
    IMB_ARCH arch = IMB_ARCH_NONE;
    init_mb_mgr_auto(mgr, &arch);
    if (arch == IMB_ARCH_NONE || arch == IMB_ARCH_NOAESNI ||
        (mgr->features & kNeededFeatures) != kNeededFeatures) {
      free_mb_mgr(mgr);
      return nullptr;
    }
    return mgr;
  }();
  return shared;
}

// The library checks its pointers; an empty span may carry none.
const std::uint8_t* nonnull(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kNothing = 0;
  return bytes.empty() ? &kNothing : bytes.data();
}

}  // namespace

struct VectorGcmKey::Expanded {
  gcm_key_data data;
  std::size_t key_size = 0;
};

// Wipes the expanded key before its memory returns to the heap. The storage came from aligned
// operator new, so it must go back through operator delete with the same alignment.
void VectorGcmKey::ExpandedDeleter::operator()(Expanded* expanded) const {
  sodium_memzero(expanded, sizeof(Expanded));
  ::operator delete (expanded, std::align_val_t{kKeyAlignment});
}

bool VectorGcmKey::available() {
  return manager() != nullptr;
}

std::optional<VectorGcmKey> VectorGcmKey::make(std::span<const std::uint8_t> key) {
  const IMB_MGR* mgr = manager();
  if (mgr == nullptr || (key.size() != kAes128KeySize && key.size() != kAes256KeySize)) return std::nullopt;
  void* storage = ::operator new (sizeof(Expanded), std::align_val_t{kKeyAlignment});
  std::unique_ptr<Expanded, ExpandedDeleter> expanded(new (storage) Expanded{});
  expanded->key_size = key.size();
  if (key.size() == kAes128KeySize) {
    IMB_AES128_GCM_PRE(mgr, key.data(), &expanded->data);
  } else {
    IMB_AES256_GCM_PRE(mgr, key.data(), &expanded->data);
  }
  return VectorGcmKey(std::move(expanded));
}

VectorGcmKey::VectorGcmKey(std::unique_ptr<Expanded, ExpandedDeleter> expanded)
    : expanded_(std::move(expanded)) {}
// Moving leaves the source with a null expanded_, which key_size(), seal() and open() dereference,
// so a moved-from key may only be assigned to or destroyed.
VectorGcmKey::VectorGcmKey(VectorGcmKey&& other) noexcept = default;
VectorGcmKey& VectorGcmKey::operator=(VectorGcmKey&& other) noexcept = default;
VectorGcmKey::~VectorGcmKey() = default;

std::size_t VectorGcmKey::key_size() const {
  return expanded_->key_size;
}

void VectorGcmKey::seal(std::uint8_t* out, std::span<const std::uint8_t> plaintext,
                        std::span<const std::uint8_t, kNonceSize> nonce,
                        std::span<const std::uint8_t> aad) const {
  const IMB_MGR* mgr = manager();
  gcm_context_data context;
  // The tag directly follows the ciphertext, so out needs plaintext.size() + kTagSize bytes: for
  // 100 bytes of plaintext the tag starts at out[100].
  std::uint8_t* tag = out + plaintext.size();
  if (expanded_->key_size == kAes128KeySize) {
    IMB_AES128_GCM_ENC(mgr, &expanded_->data, &context, out, nonnull(plaintext), plaintext.size(),
                       nonce.data(), nonnull(aad), aad.size(), tag, kTagSize);
  } else {
    IMB_AES256_GCM_ENC(mgr, &expanded_->data, &context, out, nonnull(plaintext), plaintext.size(),
                       nonce.data(), nonnull(aad), aad.size(), tag, kTagSize);
  }
  sodium_memzero(&context, sizeof(context));
}

bool VectorGcmKey::open(std::uint8_t* out, std::span<const std::uint8_t> sealed,
                        std::span<const std::uint8_t, kNonceSize> nonce,
                        std::span<const std::uint8_t> aad) const {
  // This check also keeps the subtraction below from wrapping. Input of exactly kTagSize bytes is
  // accepted: its ciphertext is empty, and the tag then covers only the nonce and aad.
  if (sealed.size() < kTagSize) return false;
  const std::span<const std::uint8_t> ciphertext = sealed.first(sealed.size() - kTagSize);
  const std::span<const std::uint8_t> received_tag = sealed.last(kTagSize);
  // Starts unlike the received tag, so a call that wrote nothing never matches.
  std::array<std::uint8_t, kTagSize> computed_tag{};
  for (std::size_t i = 0; i < kTagSize; ++i) computed_tag[i] = static_cast<std::uint8_t>(~received_tag[i]);
  const IMB_MGR* mgr = manager();
  gcm_context_data context;
  std::uint8_t dummy = 0;
  // With no ciphertext the caller's out may be null, so the library is given a local byte to point
  // at.
  std::uint8_t* dest = ciphertext.empty() ? &dummy : out;
  if (expanded_->key_size == kAes128KeySize) {
    IMB_AES128_GCM_DEC(mgr, &expanded_->data, &context, dest, nonnull(ciphertext), ciphertext.size(),
                       nonce.data(), nonnull(aad), aad.size(), computed_tag.data(), kTagSize);
  } else {
    IMB_AES256_GCM_DEC(mgr, &expanded_->data, &context, dest, nonnull(ciphertext), ciphertext.size(),
                       nonce.data(), nonnull(aad), aad.size(), computed_tag.data(), kTagSize);
  }
  sodium_memzero(&context, sizeof(context));
  if (sodium_memcmp(computed_tag.data(), received_tag.data(), kTagSize) != 0) {
    // Decryption has already filled out by the time the tags are compared, so the unverified
    // plaintext is erased before the failure is reported.
    if (!ciphertext.empty()) sodium_memzero(out, ciphertext.size());
    return false;
  }
  return true;
}

}  // namespace ferrow::platform::quic
