// QUIC packet protection: AES-GCM through the vector code agrees with GnuTLS
// byte for byte both ways, refuses what was tampered with, and a GnuTLS
// handle moves to the vector code only once its key is proven.

#include "ferrow/platform/quic/packet_protection.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include <gnutls/crypto.h>
#include <gtest/gtest.h>
#include <ngtcp2/ngtcp2_crypto.h>

#include "ferrow/platform/quic/vector_gcm.hpp"

namespace ferrow::platform::quic {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Nonce = std::array<std::uint8_t, VectorGcmKey::kNonceSize>;
constexpr std::size_t kTag = VectorGcmKey::kTagSize;

Bytes pattern(std::size_t size, std::uint8_t seed) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 31 + (i >> 7));
  return out;
}

gnutls_cipher_algorithm_t cipher_for(std::size_t key_size) {
  return key_size == 16 ? GNUTLS_CIPHER_AES_128_GCM : GNUTLS_CIPHER_AES_256_GCM;
}

ngtcp2_crypto_aead aead_for(gnutls_cipher_algorithm_t cipher) {
  ngtcp2_crypto_aead aead{};
  aead.native_handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(cipher));
  aead.max_overhead = kTag;
  return aead;
}

// A GnuTLS AEAD handle, as ngtcp2_crypto makes them for a connection.
class GnutlsAead {
 public:
  GnutlsAead(gnutls_cipher_algorithm_t cipher, const Bytes& key) {
    gnutls_datum_t datum{const_cast<std::uint8_t*>(key.data()), static_cast<unsigned>(key.size())};
    EXPECT_EQ(gnutls_aead_cipher_init(&handle_, cipher, &datum), 0);
  }
  ~GnutlsAead() { gnutls_aead_cipher_deinit(handle_); }
  GnutlsAead(const GnutlsAead&) = delete;
  GnutlsAead& operator=(const GnutlsAead&) = delete;

  Bytes seal(const Bytes& plaintext, const Nonce& nonce, const Bytes& aad) const {
    Bytes out(plaintext.size() + kTag);
    std::size_t size = out.size();
    EXPECT_EQ(gnutls_aead_cipher_encrypt(handle_, nonce.data(), nonce.size(), aad.data(), aad.size(), kTag,
                                         plaintext.data(), plaintext.size(), out.data(), &size),
              0);
    return out;
  }
  // Empty optional-like: false when GnuTLS refuses the packet.
  bool open(const Bytes& sealed, const Nonce& nonce, const Bytes& aad, Bytes& out) const {
    out.assign(sealed.size() - kTag, 0);
    std::size_t size = out.size();
    return gnutls_aead_cipher_decrypt(handle_, nonce.data(), nonce.size(), aad.data(), aad.size(), kTag,
                                      sealed.data(), sealed.size(), out.data(), &size) == 0;
  }

 private:
  gnutls_aead_cipher_hd_t handle_ = nullptr;
};

// An ngtcp2 AEAD context of the given direction, freed through the
// connection's delete callback as ngtcp2 frees them.
class PacketAead {
 public:
  PacketAead(const ngtcp2_crypto_aead& aead, const Bytes& key, bool encrypting) : aead_(aead) {
    const int rv = encrypting
                       ? ngtcp2_crypto_aead_ctx_encrypt_init(&ctx_, &aead_, key.data(), Nonce{}.size())
                       : ngtcp2_crypto_aead_ctx_decrypt_init(&ctx_, &aead_, key.data(), Nonce{}.size());
    EXPECT_EQ(rv, 0);
  }
  ~PacketAead() { packet_protection::delete_aead_ctx(nullptr, &ctx_, nullptr); }
  PacketAead(const PacketAead&) = delete;
  PacketAead& operator=(const PacketAead&) = delete;

  Bytes seal(const Bytes& plaintext, const Nonce& nonce, const Bytes& aad) const {
    Bytes out(plaintext.size() + kTag);
    EXPECT_EQ(packet_protection::encrypt(out.data(), &aead_, &ctx_, plaintext.data(), plaintext.size(),
                                         nonce.data(), nonce.size(), aad.data(), aad.size()),
              0);
    return out;
  }
  int open(const Bytes& sealed, const Nonce& nonce, const Bytes& aad, Bytes& out) const {
    out.assign(sealed.size() - kTag, 0);
    return packet_protection::decrypt(out.data(), &aead_, &ctx_, sealed.data(), sealed.size(), nonce.data(),
                                      nonce.size(), aad.data(), aad.size());
  }
  [[nodiscard]] packet_protection::Route route() const { return packet_protection::route_of(ctx_); }
  [[nodiscard]] const ngtcp2_crypto_aead_ctx& ctx() const { return ctx_; }

 private:
  ngtcp2_crypto_aead aead_;
  ngtcp2_crypto_aead_ctx ctx_{};
};

class PacketProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VectorGcmKey::available()) GTEST_SKIP() << "no AES instructions on this CPU";
  }
  const Nonce nonce_ = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xAA, 0x55};
  const Bytes aad_ = pattern(21, 0x40);  // about a short header
};

TEST_F(PacketProtectionTest, SealedByEitherSideOpensWithTheOther) {
  for (const std::size_t key_size : {std::size_t{16}, std::size_t{32}}) {
    const Bytes key = pattern(key_size, 0x11);
    const std::optional<VectorGcmKey> vector = VectorGcmKey::make(key);
    ASSERT_TRUE(vector.has_value());
    const GnutlsAead gnutls(cipher_for(key_size), key);
    for (const std::size_t length : {0, 1, 15, 16, 17, 1200, 16384}) {
      SCOPED_TRACE(testing::Message() << "key " << key_size << " bytes, plaintext " << length);
      const Bytes plaintext = pattern(length, static_cast<std::uint8_t>(length));

      Bytes sealed(length + kTag);
      vector->seal(sealed.data(), plaintext, nonce_, aad_);
      EXPECT_EQ(sealed, gnutls.seal(plaintext, nonce_, aad_));
      Bytes opened;
      ASSERT_TRUE(gnutls.open(sealed, nonce_, aad_, opened));
      EXPECT_EQ(opened, plaintext);

      const Bytes by_gnutls = gnutls.seal(plaintext, nonce_, aad_);
      Bytes vector_opened(length, 0);
      ASSERT_TRUE(vector->open(vector_opened.data(), by_gnutls, nonce_, aad_));
      EXPECT_EQ(vector_opened, plaintext);
    }
  }
}

TEST_F(PacketProtectionTest, SealsAndOpensInPlace) {
  const Bytes key = pattern(16, 0x23);
  const std::optional<VectorGcmKey> vector = VectorGcmKey::make(key);
  ASSERT_TRUE(vector.has_value());
  const Bytes plaintext = pattern(1200, 3);
  Bytes buffer = plaintext;
  buffer.resize(plaintext.size() + kTag);
  vector->seal(buffer.data(), std::span(buffer).first(plaintext.size()), nonce_, aad_);
  EXPECT_EQ(buffer, GnutlsAead(GNUTLS_CIPHER_AES_128_GCM, key).seal(plaintext, nonce_, aad_));
  ASSERT_TRUE(vector->open(buffer.data(), buffer, nonce_, aad_));
  EXPECT_TRUE(std::equal(plaintext.begin(), plaintext.end(), buffer.begin()));
}

TEST_F(PacketProtectionTest, TamperedPacketsAreRefusedAndNothingOfThemIsKept) {
  const Bytes key = pattern(32, 0x37);
  const std::optional<VectorGcmKey> vector = VectorGcmKey::make(key);
  ASSERT_TRUE(vector.has_value());
  const Bytes plaintext = pattern(1200, 5);
  Bytes sealed(plaintext.size() + kTag);
  vector->seal(sealed.data(), plaintext, nonce_, aad_);

  struct Case {
    const char* what;
    std::size_t flip;  // byte of the sealed packet flipped
  };
  for (const Case& c :
       {Case{"a ciphertext byte", 100}, Case{"the first ciphertext byte", 0},
        Case{"a tag byte", plaintext.size() + 3}, Case{"the last tag byte", sealed.size() - 1}}) {
    SCOPED_TRACE(c.what);
    Bytes forged = sealed;
    forged[c.flip] ^= 0x01;
    Bytes out(plaintext.size(), 0xEE);
    EXPECT_FALSE(vector->open(out.data(), forged, nonce_, aad_));
    EXPECT_EQ(out, Bytes(plaintext.size(), 0)) << "unauthenticated plaintext left behind";
  }
  Bytes out(plaintext.size());
  Bytes other_aad = aad_;
  other_aad[0] ^= 0x80;
  EXPECT_FALSE(vector->open(out.data(), sealed, nonce_, other_aad));
  Nonce other_nonce = nonce_;
  other_nonce[11] ^= 0x01;
  EXPECT_FALSE(vector->open(out.data(), sealed, other_nonce, aad_));
  EXPECT_FALSE(vector->open(out.data(), std::span(sealed).first(kTag - 1), nonce_, aad_));
  EXPECT_FALSE(VectorGcmKey::make(pattern(24, 1)).has_value()) << "only 128- and 256-bit keys";
}

TEST_F(PacketProtectionTest, HandleWithAnOfferedKeyMovesToTheVectorCodeAfterItsFirstPacket) {
  for (const std::size_t key_size : {std::size_t{16}, std::size_t{32}}) {
    SCOPED_TRACE(testing::Message() << "key " << key_size << " bytes");
    const Bytes key = pattern(key_size, static_cast<std::uint8_t>(0x50 + key_size));
    const ngtcp2_crypto_aead aead = aead_for(cipher_for(key_size));
    const GnutlsAead reference(cipher_for(key_size), key);
    packet_protection::offer_key(pattern(key_size, 0x01));  // another connection's key
    packet_protection::offer_key(key);
    auto sender = std::make_unique<PacketAead>(aead, key, true);
    EXPECT_EQ(sender->route(), packet_protection::Route::Unseen);

    Bytes opened;
    for (const std::size_t length : {1200, 0, 16384}) {
      const Bytes plaintext = pattern(length, 0x61);
      const Bytes sealed = sender->seal(plaintext, nonce_, aad_);
      EXPECT_EQ(sender->route(), packet_protection::Route::Vector);
      ASSERT_TRUE(reference.open(sealed, nonce_, aad_, opened));
      EXPECT_EQ(opened, plaintext);
    }

    // The receiving handle of the same key, once that key is offered again.
    packet_protection::offer_key(key);
    const PacketAead receiver(aead, key, false);
    const Bytes plaintext = pattern(1200, 0x62);
    ASSERT_EQ(receiver.open(reference.seal(plaintext, nonce_, aad_), nonce_, aad_, opened), 0);
    EXPECT_EQ(receiver.route(), packet_protection::Route::Vector);
    EXPECT_EQ(opened, plaintext);
    Bytes forged = reference.seal(plaintext, nonce_, aad_);
    forged[forged.size() - kTag] ^= 0x04;
    EXPECT_EQ(receiver.open(forged, nonce_, aad_, opened), NGTCP2_ERR_DECRYPT);

    // Freed through the connection's callback: forgotten with it.
    const ngtcp2_crypto_aead_ctx freed = sender->ctx();
    sender.reset();
    EXPECT_EQ(packet_protection::route_of(freed), packet_protection::Route::Unseen);
  }
}

TEST_F(PacketProtectionTest, HandleWhoseKeyIsUnknownStaysOnGnutlsAndWorks) {
  const Bytes key = pattern(16, 0x77);  // never offered
  const ngtcp2_crypto_aead aead = aead_for(GNUTLS_CIPHER_AES_128_GCM);
  const GnutlsAead reference(GNUTLS_CIPHER_AES_128_GCM, key);
  const PacketAead sender(aead, key, true);
  const PacketAead receiver(aead, key, false);
  Bytes opened;
  for (int packet = 0; packet < 3; ++packet) {
    const Bytes plaintext = pattern(1200, static_cast<std::uint8_t>(packet));
    const Bytes sealed = sender.seal(plaintext, nonce_, aad_);
    EXPECT_EQ(sender.route(), packet_protection::Route::Library);
    ASSERT_TRUE(reference.open(sealed, nonce_, aad_, opened));
    EXPECT_EQ(opened, plaintext);
    ASSERT_EQ(receiver.open(reference.seal(plaintext, nonce_, aad_), nonce_, aad_, opened), 0);
    EXPECT_EQ(receiver.route(), packet_protection::Route::Library);
    EXPECT_EQ(opened, plaintext);
  }
}

TEST_F(PacketProtectionTest, ForgedFirstPacketSettlesNothing) {
  const Bytes key = pattern(16, 0x19);
  packet_protection::offer_key(key);
  const ngtcp2_crypto_aead aead = aead_for(GNUTLS_CIPHER_AES_128_GCM);
  const GnutlsAead reference(GNUTLS_CIPHER_AES_128_GCM, key);
  const PacketAead receiver(aead, key, false);
  const Bytes plaintext = pattern(300, 0x33);
  Bytes forged = reference.seal(plaintext, nonce_, aad_);
  forged[7] ^= 0x10;
  Bytes opened;
  EXPECT_EQ(receiver.open(forged, nonce_, aad_, opened), NGTCP2_ERR_DECRYPT);
  EXPECT_EQ(receiver.route(), packet_protection::Route::Unseen);
  ASSERT_EQ(receiver.open(reference.seal(plaintext, nonce_, aad_), nonce_, aad_, opened), 0);
  EXPECT_EQ(receiver.route(), packet_protection::Route::Vector);
  EXPECT_EQ(opened, plaintext);
}

TEST_F(PacketProtectionTest, OtherAeadsStayOnGnutls) {
  const Bytes key = pattern(32, 0x5A);
  packet_protection::offer_key(key);  // a 32-byte key, as ChaCha20's
  const ngtcp2_crypto_aead aead = aead_for(GNUTLS_CIPHER_CHACHA20_POLY1305);
  const GnutlsAead reference(GNUTLS_CIPHER_CHACHA20_POLY1305, key);
  const PacketAead sender(aead, key, true);
  const Bytes plaintext = pattern(1200, 0x21);
  const Bytes sealed = sender.seal(plaintext, nonce_, aad_);
  EXPECT_EQ(sender.route(), packet_protection::Route::Unseen);
  Bytes opened;
  ASSERT_TRUE(reference.open(sealed, nonce_, aad_, opened));
  EXPECT_EQ(opened, plaintext);
}

}  // namespace
}  // namespace ferrow::platform::quic
