#include "ferrow/platform/quic/packet_protection.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <gnutls/crypto.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>
#include <sodium.h>

#include "ferrow/platform/quic/vector_gcm.hpp"
#include "handle_use.hpp"

namespace ferrow::platform::quic::packet_protection {
namespace {

// Candidates waiting for their handle's first packet. A connection derives
// two keys a level just before using them, so these cover several handshakes
// at once.
constexpr std::size_t kMaxCandidates = 16;
// Room for any key, IV or header protection key ngtcp2_crypto derives.
constexpr std::size_t kMaxKeyMaterial = 64;
constexpr std::size_t kAes128KeySize = 16;
constexpr std::size_t kAes256KeySize = 32;
// A packet proves a waiting key its handle's only with at least this much
// plaintext: two keys give the same 16 bytes of key stream by chance once in
// 2^128, while a packet of a few bytes can be made to pass under two keys
// whose holder wants the handle settled on the wrong one. A key made for the
// handle itself (a key update's) is bound to it already, and any packet
// confirms it.
constexpr std::size_t kMinProvingPlaintext = 16;

// Which keys a handle's first packets may settle it on.
enum class Proof : std::uint8_t {
  BoundKeyOnly,  // a short packet: only the key made for the handle
  AnyKey,        // the bound key, then the waiting keys
};

Proof proof_of(std::size_t plaintext_size) {
  return plaintext_size < kMinProvingPlaintext ? Proof::BoundKeyOnly : Proof::AnyKey;
}

using SharedKey = std::shared_ptr<const VectorGcmKey>;

// The key size of an AES-GCM AEAD; 0 for any other AEAD.
std::size_t gcm_key_size(const ngtcp2_crypto_aead& aead) {
  const auto cipher =
      static_cast<gnutls_cipher_algorithm_t>(reinterpret_cast<std::uintptr_t>(aead.native_handle));
  if (cipher == GNUTLS_CIPHER_AES_128_GCM) return kAes128KeySize;
  if (cipher == GNUTLS_CIPHER_AES_256_GCM) return kAes256KeySize;
  return 0;
}

// A key waiting for its handle's first packet, and the connection that made it.
struct Candidate {
  const void* owner = nullptr;
  SharedKey key;
};

// What is known of a GnuTLS handle.
struct HandleRoute {
  SharedKey key;         // null: GnuTLS
  bool settled = false;  // false: `key` is only expected (made for this handle), not yet proven
};

// Keys waiting for a handle, and what is known of the handles seen, by
// GnuTLS handle. Connections on several threads share it.
class Registry {
 public:
  void offer(const void* owner, VectorGcmKey key) {
    Candidate candidate{owner, std::make_shared<const VectorGcmKey>(std::move(key))};
    Candidate pushed_out;  // its key is wiped outside the lock
    const std::lock_guard lock(mutex_);
    candidates_.push_back(std::move(candidate));
    if (candidates_.size() > kMaxCandidates) {
      pushed_out = std::move(candidates_.front());
      candidates_.pop_front();
    }
  }

  // Drops the keys `owner` offered that no handle took.
  void drop(const void* owner) {
    std::vector<Candidate> dropped;  // their keys are wiped outside the lock
    const std::lock_guard lock(mutex_);
    const auto kept = std::stable_partition(candidates_.begin(), candidates_.end(),
                                            [owner](const Candidate& c) { return c.owner != owner; });
    dropped.assign(std::make_move_iterator(kept), std::make_move_iterator(candidates_.end()));
    candidates_.erase(kept, candidates_.end());
  }

  std::size_t waiting() {
    const std::lock_guard lock(mutex_);
    return candidates_.size();
  }

  // A key derived for this very handle (a key update): still proven by the
  // handle's first packet, but never pushed out by other connections' keys.
  void expect(const void* handle, VectorGcmKey key) {
    auto shared = std::make_shared<const VectorGcmKey>(std::move(key));
    const std::lock_guard lock(mutex_);
    routes_[handle] = HandleRoute{std::move(shared), false};
    changed();
  }

  // What is known of the handle; empty when unseen. `generation` is the
  // registry's generation it was true in.
  std::optional<HandleRoute> find(const void* handle, std::uint64_t& generation) {
    const std::lock_guard lock(mutex_);
    generation = generation_.load(std::memory_order_relaxed);
    const auto it = routes_.find(handle);
    if (it == routes_.end()) return std::nullopt;
    return it->second;
  }

  // Moves on whenever a handle's route is set or forgotten: a route looked
  // up in one generation holds, with its key alive, while the generation is
  // the same.
  [[nodiscard]] std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

  // The keys a handle not settled yet may hold, the one expected for it
  // first; the waiting keys too when the packet can prove any key.
  std::vector<SharedKey> candidates(const void* handle, std::size_t key_size, Proof proof) {
    std::vector<SharedKey> found;
    const std::lock_guard lock(mutex_);
    if (const auto it = routes_.find(handle); it != routes_.end() && it->second.key) {
      found.push_back(it->second.key);
    }
    if (proof == Proof::BoundKeyOnly) return found;
    for (auto it = candidates_.rbegin(); it != candidates_.rend(); ++it) {
      if (it->key->key_size() == key_size) found.push_back(it->key);
    }
    return found;
  }

  // `key` null: the handle stays on GnuTLS. A matched key is no longer a candidate.
  void settle(const void* handle, SharedKey key) {
    const std::lock_guard lock(mutex_);
    if (key) {
      std::erase_if(candidates_, [&key](const Candidate& c) { return c.key == key; });
      ++settled_on_vector_;
    }
    routes_[handle] = HandleRoute{std::move(key), true};
    changed();
  }

  void forget(const void* handle) {
    HandleRoute dropped;  // its key is wiped outside the lock
    const std::lock_guard lock(mutex_);
    const auto it = routes_.find(handle);
    if (it == routes_.end()) return;
    dropped = std::move(it->second);
    routes_.erase(it);
    changed();
  }

  std::uint64_t settled_on_vector() {
    const std::lock_guard lock(mutex_);
    return settled_on_vector_;
  }

 private:
  void changed() { generation_.fetch_add(1, std::memory_order_release); }

  std::mutex mutex_;
  std::atomic<std::uint64_t> generation_{0};
  std::deque<Candidate> candidates_;
  std::unordered_map<const void*, HandleRoute> routes_;
  std::uint64_t settled_on_vector_ = 0;
};

// Never destroyed: connections may end while the process exits.
Registry& registry() {
  static Registry* const shared = new Registry();
  return *shared;
}

// Never destroyed, likewise.
HandleUse& handle_use() {
  static HandleUse* const shared = new HandleUse();
  return *shared;
}

// The vector key a thread last sealed (or opened) with, and its handle, so a
// run of packets under one key takes no lock. A handle is only ever used by
// its own connection, which also frees it, so the key cannot go while in use
// (HandleUse checks it in debug builds).
struct RememberedRoute {
  const void* handle = nullptr;
  std::uint64_t generation = 0;
  const VectorGcmKey* key = nullptr;

  // The key, when `wanted` is the handle remembered and no route changed since.
  [[nodiscard]] const VectorGcmKey* key_for(const void* wanted) const {
    if (wanted != handle || key == nullptr || generation != registry().generation()) return nullptr;
    return key;
  }
};
thread_local RememberedRoute t_sealing;
thread_local RememberedRoute t_opening;

// Derived key material on the stack, wiped when it goes.
struct KeyMaterial {
  std::array<std::uint8_t, kMaxKeyMaterial> key{};
  std::array<std::uint8_t, kMaxKeyMaterial> iv{};
  std::array<std::uint8_t, kMaxKeyMaterial> hp{};
  KeyMaterial() = default;
  KeyMaterial(const KeyMaterial&) = delete;
  KeyMaterial& operator=(const KeyMaterial&) = delete;
  ~KeyMaterial() {
    sodium_memzero(key.data(), key.size());
    sodium_memzero(iv.data(), iv.size());
    sodium_memzero(hp.data(), hp.size());
  }
};

// A copy of a packet's plaintext, wiped when it goes.
class WipedBytes {
 public:
  explicit WipedBytes(std::size_t size) : bytes_(size) {}
  WipedBytes(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  ~WipedBytes() { sodium_memzero(bytes_.data(), bytes_.size()); }
  WipedBytes(const WipedBytes&) = delete;
  WipedBytes& operator=(const WipedBytes&) = delete;

  [[nodiscard]] std::uint8_t* data() { return bytes_.data(); }
  [[nodiscard]] std::span<const std::uint8_t> span() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Offers the key just installed for `conn`'s negotiated AEAD, if it is AES-GCM.
void offer_installed(ngtcp2_conn* conn, std::span<const std::uint8_t> key) {
  const ngtcp2_crypto_ctx* ctx = ngtcp2_conn_get_crypto_ctx(conn);
  if (ctx == nullptr) return;
  const std::size_t size = gcm_key_size(ctx->aead);
  if (size != 0) offer_key(conn, key.first(size));
}

// What ngtcp2_crypto_gnutls's own handler does (derive and install the keys
// of the level), keeping the packet keys it derives.
int on_secret(gnutls_session_t session, gnutls_record_encryption_level_t gtls_level, const void* rx_secret,
              const void* tx_secret, std::size_t secretlen) {
  auto* ref = static_cast<ngtcp2_crypto_conn_ref*>(gnutls_session_get_ptr(session));
  ngtcp2_conn* conn = ref->get_conn(ref);
  const ngtcp2_crypto_level level = ngtcp2_crypto_gnutls_from_gnutls_record_encryption_level(gtls_level);
  // 0-RTT keys use the early context; they stay with GnuTLS.
  const bool offered = level != NGTCP2_CRYPTO_LEVEL_EARLY;
  KeyMaterial material;
  if (rx_secret != nullptr) {
    if (ngtcp2_crypto_derive_and_install_rx_key(
            conn, material.key.data(), material.iv.data(), material.hp.data(), level,
            static_cast<const std::uint8_t*>(rx_secret), secretlen) != 0) {
      return -1;
    }
    if (offered) offer_installed(conn, material.key);
  }
  if (tx_secret != nullptr) {
    if (ngtcp2_crypto_derive_and_install_tx_key(
            conn, material.key.data(), material.iv.data(), material.hp.data(), level,
            static_cast<const std::uint8_t*>(tx_secret), secretlen) != 0) {
      return -1;
    }
    if (offered) offer_installed(conn, material.key);
  }
  return 0;
}

bool vector_eligible(const ngtcp2_crypto_aead* aead, std::size_t noncelen) {
  return noncelen == VectorGcmKey::kNonceSize && gcm_key_size(*aead) != 0;
}

std::span<const std::uint8_t, VectorGcmKey::kNonceSize> nonce_of(const std::uint8_t* nonce) {
  return std::span<const std::uint8_t, VectorGcmKey::kNonceSize>(nonce, VectorGcmKey::kNonceSize);
}

// Seals through GnuTLS and settles the handle on the candidate whose output
// is the same; a packet too short to prove a waiting key settles the handle
// only on its bound key.
int encrypt_first(std::uint8_t* dest, const ngtcp2_crypto_aead* aead, const ngtcp2_crypto_aead_ctx* aead_ctx,
                  const std::uint8_t* plaintext, std::size_t plaintextlen, const std::uint8_t* nonce,
                  std::size_t noncelen, const std::uint8_t* aad, std::size_t aadlen) {
  const Proof proof = proof_of(plaintextlen);
  const std::vector<SharedKey> candidates =
      registry().candidates(aead_ctx->native_handle, gcm_key_size(*aead), proof);
  if (candidates.empty() && proof == Proof::BoundKeyOnly) {
    return ngtcp2_crypto_encrypt_cb(dest, aead, aead_ctx, plaintext, plaintextlen, nonce, noncelen, aad,
                                    aadlen);
  }
  // `dest` may be `plaintext`: keep the plaintext for the candidates.
  const WipedBytes plain(plaintext, plaintextlen);
  const int rv =
      ngtcp2_crypto_encrypt_cb(dest, aead, aead_ctx, plaintext, plaintextlen, nonce, noncelen, aad, aadlen);
  if (rv != 0) return rv;
  const std::size_t sealed_size = plaintextlen + VectorGcmKey::kTagSize;
  std::vector<std::uint8_t> trial(sealed_size);
  for (const SharedKey& candidate : candidates) {
    candidate->seal(trial.data(), plain.span(), nonce_of(nonce), {aad, aadlen});
    if (std::equal(trial.begin(), trial.end(), dest)) {
      registry().settle(aead_ctx->native_handle, candidate);
      return 0;
    }
  }
  if (proof == Proof::AnyKey) registry().settle(aead_ctx->native_handle, nullptr);
  return 0;
}

// Opens through GnuTLS; once a packet opened, settles the handle on the
// candidate that opens it to the same bytes. A packet GnuTLS refuses settles
// nothing; one too short to prove a waiting key settles only the bound key.
int decrypt_first(std::uint8_t* dest, const ngtcp2_crypto_aead* aead, const ngtcp2_crypto_aead_ctx* aead_ctx,
                  const std::uint8_t* ciphertext, std::size_t ciphertextlen, const std::uint8_t* nonce,
                  std::size_t noncelen, const std::uint8_t* aad, std::size_t aadlen) {
  // `dest` may be `ciphertext`: keep the packet for the candidates.
  const std::vector<std::uint8_t> sealed(ciphertext, ciphertext + ciphertextlen);
  const int rv =
      ngtcp2_crypto_decrypt_cb(dest, aead, aead_ctx, ciphertext, ciphertextlen, nonce, noncelen, aad, aadlen);
  if (rv != 0) return rv;
  if (ciphertextlen < VectorGcmKey::kTagSize) return 0;
  const std::size_t plaintextlen = ciphertextlen - VectorGcmKey::kTagSize;
  const Proof proof = proof_of(plaintextlen);
  WipedBytes trial(plaintextlen);
  const std::span<const std::uint8_t> opened = trial.span();
  for (const SharedKey& candidate :
       registry().candidates(aead_ctx->native_handle, gcm_key_size(*aead), proof)) {
    if (candidate->open(trial.data(), sealed, nonce_of(nonce), {aad, aadlen}) &&
        std::equal(opened.begin(), opened.end(), dest)) {
      registry().settle(aead_ctx->native_handle, candidate);
      return 0;
    }
  }
  if (proof == Proof::AnyKey) registry().settle(aead_ctx->native_handle, nullptr);
  return 0;
}

}  // namespace

void learn_keys(gnutls_session_t session) {
  if (!VectorGcmKey::available()) return;
  gnutls_handshake_set_secret_function(session, &on_secret);
}

void offer_key(const ngtcp2_conn* owner, std::span<const std::uint8_t> key) {
  std::optional<VectorGcmKey> made = VectorGcmKey::make(key);
  if (made) registry().offer(owner, std::move(*made));
}

void drop_keys_of(const ngtcp2_conn* owner) {
  registry().drop(owner);
}

std::size_t waiting_keys() {
  return registry().waiting();
}

int encrypt(std::uint8_t* dest, const ngtcp2_crypto_aead* aead, const ngtcp2_crypto_aead_ctx* aead_ctx,
            const std::uint8_t* plaintext, std::size_t plaintextlen, const std::uint8_t* nonce,
            std::size_t noncelen, const std::uint8_t* aad, std::size_t aadlen) {
  if (!vector_eligible(aead, noncelen)) {
    return ngtcp2_crypto_encrypt_cb(dest, aead, aead_ctx, plaintext, plaintextlen, nonce, noncelen, aad,
                                    aadlen);
  }
  const void* handle = aead_ctx->native_handle;
  [[maybe_unused]] const HandleUse::Guard in_use = handle_use().enter(handle);
  const VectorGcmKey* key = t_sealing.key_for(handle);
  if (key == nullptr) {
    std::uint64_t generation = 0;
    const std::optional<HandleRoute> route = registry().find(handle, generation);
    if (!route || !route->settled) {
      return encrypt_first(dest, aead, aead_ctx, plaintext, plaintextlen, nonce, noncelen, aad, aadlen);
    }
    if (!route->key) {
      return ngtcp2_crypto_encrypt_cb(dest, aead, aead_ctx, plaintext, plaintextlen, nonce, noncelen, aad,
                                      aadlen);
    }
    key = route->key.get();
    t_sealing = RememberedRoute{handle, generation, key};
  }
  key->seal(dest, {plaintext, plaintextlen}, nonce_of(nonce), {aad, aadlen});
  return 0;
}

int decrypt(std::uint8_t* dest, const ngtcp2_crypto_aead* aead, const ngtcp2_crypto_aead_ctx* aead_ctx,
            const std::uint8_t* ciphertext, std::size_t ciphertextlen, const std::uint8_t* nonce,
            std::size_t noncelen, const std::uint8_t* aad, std::size_t aadlen) {
  if (!vector_eligible(aead, noncelen)) {
    return ngtcp2_crypto_decrypt_cb(dest, aead, aead_ctx, ciphertext, ciphertextlen, nonce, noncelen, aad,
                                    aadlen);
  }
  const void* handle = aead_ctx->native_handle;
  [[maybe_unused]] const HandleUse::Guard in_use = handle_use().enter(handle);
  const VectorGcmKey* key = t_opening.key_for(handle);
  if (key == nullptr) {
    std::uint64_t generation = 0;
    const std::optional<HandleRoute> route = registry().find(handle, generation);
    if (!route || !route->settled) {
      return decrypt_first(dest, aead, aead_ctx, ciphertext, ciphertextlen, nonce, noncelen, aad, aadlen);
    }
    if (!route->key) {
      return ngtcp2_crypto_decrypt_cb(dest, aead, aead_ctx, ciphertext, ciphertextlen, nonce, noncelen, aad,
                                      aadlen);
    }
    key = route->key.get();
    t_opening = RememberedRoute{handle, generation, key};
  }
  return key->open(dest, {ciphertext, ciphertextlen}, nonce_of(nonce), {aad, aadlen}) ? 0
                                                                                      : NGTCP2_ERR_DECRYPT;
}

int update_key(ngtcp2_conn* conn, std::uint8_t* rx_secret, std::uint8_t* tx_secret,
               ngtcp2_crypto_aead_ctx* rx_aead_ctx, std::uint8_t* rx_iv, ngtcp2_crypto_aead_ctx* tx_aead_ctx,
               std::uint8_t* tx_iv, const std::uint8_t* current_rx_secret,
               const std::uint8_t* current_tx_secret, std::size_t secretlen, void*) {
  KeyMaterial rx;
  KeyMaterial tx;
  if (ngtcp2_crypto_update_key(conn, rx_secret, tx_secret, rx_aead_ctx, rx.key.data(), rx_iv, tx_aead_ctx,
                               tx.key.data(), tx_iv, current_rx_secret, current_tx_secret, secretlen) != 0) {
    return NGTCP2_ERR_CALLBACK_FAILURE;
  }
  // The next generation's handles are known here (ngtcp2 makes them ahead
  // of the update): each expects its own key.
  const ngtcp2_crypto_ctx* ctx = ngtcp2_conn_get_crypto_ctx(conn);
  const std::size_t size = ctx != nullptr ? gcm_key_size(ctx->aead) : 0;
  if (size == 0) return 0;
  if (std::optional<VectorGcmKey> key = VectorGcmKey::make(std::span(rx.key).first(size))) {
    registry().expect(rx_aead_ctx->native_handle, std::move(*key));
  }
  if (std::optional<VectorGcmKey> key = VectorGcmKey::make(std::span(tx.key).first(size))) {
    registry().expect(tx_aead_ctx->native_handle, std::move(*key));
  }
  return 0;
}

void delete_aead_ctx(ngtcp2_conn* conn, ngtcp2_crypto_aead_ctx* aead_ctx, void* user_data) {
  // Forgotten before GnuTLS frees it, so a new handle at the same address starts unseen.
  handle_use().freed(aead_ctx->native_handle);
  registry().forget(aead_ctx->native_handle);
  ngtcp2_crypto_delete_crypto_aead_ctx_cb(conn, aead_ctx, user_data);
}

Route route_of(const ngtcp2_crypto_aead_ctx& aead_ctx) {
  std::uint64_t generation = 0;
  const std::optional<HandleRoute> route = registry().find(aead_ctx.native_handle, generation);
  if (!route || !route->settled) return Route::Unseen;
  return route->key ? Route::Vector : Route::Library;
}

std::uint64_t handles_settled_on_vector() {
  return registry().settled_on_vector();
}

}  // namespace ferrow::platform::quic::packet_protection
