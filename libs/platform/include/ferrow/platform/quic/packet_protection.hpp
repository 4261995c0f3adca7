#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <gnutls/gnutls.h>
#include <ngtcp2/ngtcp2.h>

// QUIC packet protection for ngtcp2 connections. ngtcp2_crypto hands the
// callbacks a GnuTLS AEAD handle, not the key inside it; the keys are learnt
// where they are derived (the session's TLS secrets and key updates) and
// offered as candidates. The first time a handle seals or opens a packet of
// at least 16 bytes of plaintext it does so through GnuTLS, and the candidate
// whose output is identical becomes that handle's key: from then on its
// AES-GCM packets go through VectorGcmKey. Shorter packets go through GnuTLS
// and prove no waiting key (two keys may agree on them); they confirm only a
// key made for the handle itself (a key update's). A handle no candidate
// matches, and every AEAD other than AES-GCM, stays on GnuTLS. Header protection, key derivation and the
// handshake are GnuTLS's throughout.
namespace ferrow::platform::quic::packet_protection {

// Replaces the TLS secret handler ngtcp2_crypto_gnutls_configure_*_session
// installed with one that does the same and also offers the packet keys it
// derives. Call after configuring the session; nothing changes when the CPU
// lacks the AES instructions.
void learn_keys(gnutls_session_t session);

// The ngtcp2 callbacks (ngtcp2_callbacks::encrypt, decrypt, update_key and
// delete_crypto_aead_ctx).
int encrypt(std::uint8_t* dest, const ngtcp2_crypto_aead* aead, const ngtcp2_crypto_aead_ctx* aead_ctx,
            const std::uint8_t* plaintext, std::size_t plaintextlen, const std::uint8_t* nonce,
            std::size_t noncelen, const std::uint8_t* aad, std::size_t aadlen);
int decrypt(std::uint8_t* dest, const ngtcp2_crypto_aead* aead, const ngtcp2_crypto_aead_ctx* aead_ctx,
            const std::uint8_t* ciphertext, std::size_t ciphertextlen, const std::uint8_t* nonce,
            std::size_t noncelen, const std::uint8_t* aad, std::size_t aadlen);
int update_key(ngtcp2_conn* conn, std::uint8_t* rx_secret, std::uint8_t* tx_secret,
               ngtcp2_crypto_aead_ctx* rx_aead_ctx, std::uint8_t* rx_iv, ngtcp2_crypto_aead_ctx* tx_aead_ctx,
               std::uint8_t* tx_iv, const std::uint8_t* current_rx_secret,
               const std::uint8_t* current_tx_secret, std::size_t secretlen, void* user_data);
void delete_aead_ctx(ngtcp2_conn* conn, ngtcp2_crypto_aead_ctx* aead_ctx, void* user_data);

// Offers a packet protection key (16 or 32 bytes) that `owner` derived, for
// handles not seen yet. The few newest candidates are kept; older ones are wiped.
void offer_key(const ngtcp2_conn* owner, std::span<const std::uint8_t> key);
// Wipes the keys `owner` offered that no handle took: a connection calls it
// when it closes.
void drop_keys_of(const ngtcp2_conn* owner);
// How many offered keys wait for a handle.
[[nodiscard]] std::size_t waiting_keys();

// Which code protects a handle's packets.
enum class Route : std::uint8_t {
  Unseen,  // no packet yet
  Vector,  // its key is known: VectorGcmKey
  Library  // GnuTLS
};
[[nodiscard]] Route route_of(const ngtcp2_crypto_aead_ctx& aead_ctx);
// Handles moved to VectorGcmKey since the process started.
[[nodiscard]] std::uint64_t handles_settled_on_vector();

}  // namespace ferrow::platform::quic::packet_protection
