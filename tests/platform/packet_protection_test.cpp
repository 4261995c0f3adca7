// QUIC packet protection: AES-GCM through the vector code agrees with GnuTLS
// byte for byte both ways, refuses what was tampered with, and a GnuTLS
// handle moves to the vector code only once its key is proven; a closed
// connection's keys stop waiting; one handle is used by one connection at a time.

#include "ferrow/platform/quic/packet_protection.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include <gnutls/crypto.h>
#include <gtest/gtest.h>
#include <ngtcp2/ngtcp2_crypto.h>

#include "ferrow/platform/quic/vector_gcm.hpp"
#include "quic/handle_use.hpp"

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

// Stand-ins for the connections that offer keys (never read).
const std::array<int, 2> kConnections{};
const ngtcp2_conn* connection(std::size_t index) {
  return reinterpret_cast<const ngtcp2_conn*>(&kConnections.at(index));
}

// A block of GCM's field GF(2^128), in GCM's bit order.
using Block = std::array<std::uint8_t, 16>;

Block add(Block x, const Block& y) {
  for (std::size_t i = 0; i < x.size(); ++i) x[i] ^= y[i];
  return x;
}

Block multiply(const Block& x, const Block& y) {
  constexpr std::uint8_t kReduction = 0xE1;
  Block product{};
  Block v = y;
  for (std::size_t bit = 0; bit < 128; ++bit) {
    if (((x[bit / 8] >> (7 - bit % 8)) & 1) != 0) product = add(product, v);
    const bool carry = (v[15] & 1) != 0;
    for (std::size_t i = 15; i > 0; --i) v[i] = static_cast<std::uint8_t>((v[i] >> 1) | (v[i - 1] << 7));
    v[0] = static_cast<std::uint8_t>(v[0] >> 1);
    if (carry) v[0] ^= kReduction;
  }
  return product;
}

// x^(2^128 - 2): the inverse of a non-zero x.
Block inverse(const Block& x) {
  Block result{0x80};  // one
  Block power = multiply(x, x);
  for (int bit = 1; bit < 128; ++bit) {
    result = multiply(result, power);
    power = multiply(power, power);
  }
  return result;
}

// AES_K(input) for an AES-128 key: the CBC encryption of a zero block with
// `input` as its IV.
Block aes_block(const Bytes& key, const Block& input) {
  gnutls_cipher_hd_t handle = nullptr;
  gnutls_datum_t key_datum{const_cast<std::uint8_t*>(key.data()), static_cast<unsigned>(key.size())};
  Block iv = input;
  gnutls_datum_t iv_datum{iv.data(), static_cast<unsigned>(iv.size())};
  EXPECT_EQ(gnutls_cipher_init(&handle, GNUTLS_CIPHER_AES_128_CBC, &key_datum, &iv_datum), 0);
  const Block zero{};
  Block out{};
  EXPECT_EQ(gnutls_cipher_encrypt2(handle, zero.data(), zero.size(), out.data(), out.size()), 0);
  gnutls_cipher_deinit(handle);
  return out;
}

// A packet without plaintext that passes its tag under two AES-128 keys: the
// sender solves for its 16-byte header (the associated data). With A the
// header block, L the lengths block, H = AES_K(0) and E = AES_K(nonce || 1),
// the tag is A·H² + L·H + E; it is the same under both keys when
// A = (L·(H1 + H2) + E1 + E2) / (H1 + H2)².
struct TwoKeyPacket {
  Bytes aad;
  Bytes sealed;
};
TwoKeyPacket two_key_packet(const Bytes& first, const Bytes& second,
                            const std::array<std::uint8_t, VectorGcmKey::kNonceSize>& nonce) {
  Block counter{};
  std::copy(nonce.begin(), nonce.end(), counter.begin());
  counter[15] = 1;
  const Block h1 = aes_block(first, {});
  const Block h2 = aes_block(second, {});
  const Block e1 = aes_block(first, counter);
  const Block e2 = aes_block(second, counter);
  Block lengths{};
  lengths[7] = 128;  // 128 bits of associated data, none of ciphertext
  const Block h_sum = add(h1, h2);
  const Block header =
      multiply(add(add(multiply(lengths, h_sum), e1), e2), inverse(multiply(h_sum, h_sum)));
  const Block tag = add(add(multiply(header, multiply(h1, h1)), multiply(lengths, h1)), e1);
  return {Bytes(header.begin(), header.end()), Bytes(tag.begin(), tag.end())};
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
  // Keys one test offered and left waiting never meet the next test's handles.
  void TearDown() override {
    for (std::size_t i = 0; i < kConnections.size(); ++i) packet_protection::drop_keys_of(connection(i));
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
    packet_protection::offer_key(connection(1), pattern(key_size, 0x01));  // another connection's key
    packet_protection::offer_key(connection(0), key);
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
    packet_protection::offer_key(connection(0), key);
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
  packet_protection::offer_key(connection(0), key);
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
  packet_protection::offer_key(connection(0), key);  // a 32-byte key, as ChaCha20's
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

// The holder of a handle's key and of another waiting key can make a packet
// of no plaintext that opens under both: had it settled the handle, on the
// newer (wrong) key, every genuine packet after it would be refused.
TEST_F(PacketProtectionTest, PacketTooShortToProveAKeySettlesNothing) {
  const Bytes real = pattern(16, 0x21);
  const Bytes other = pattern(16, 0x43);
  packet_protection::offer_key(connection(0), real);
  packet_protection::offer_key(connection(1), other);  // newer: tried first
  const TwoKeyPacket forged = two_key_packet(real, other, nonce_);
  const GnutlsAead reference(GNUTLS_CIPHER_AES_128_GCM, real);
  Bytes opened;
  ASSERT_TRUE(reference.open(forged.sealed, nonce_, forged.aad, opened));
  ASSERT_TRUE(GnutlsAead(GNUTLS_CIPHER_AES_128_GCM, other).open(forged.sealed, nonce_, forged.aad, opened));

  const ngtcp2_crypto_aead aead = aead_for(GNUTLS_CIPHER_AES_128_GCM);
  const PacketAead receiver(aead, real, false);
  EXPECT_EQ(receiver.open(forged.sealed, nonce_, forged.aad, opened), 0);
  EXPECT_EQ(receiver.route(), packet_protection::Route::Unseen);
  // Genuine packets keep opening; the first with 16 bytes of plaintext
  // settles the real key. Sealing likewise settles nothing before then.
  const Bytes sending = pattern(16, 0x65);
  packet_protection::offer_key(connection(0), sending);
  const GnutlsAead sending_reference(GNUTLS_CIPHER_AES_128_GCM, sending);
  const PacketAead sender(aead, sending, true);
  for (const std::size_t length : {1, 15, 16, 1200}) {
    SCOPED_TRACE(testing::Message() << "plaintext " << length);
    const packet_protection::Route settled =
        length < 16 ? packet_protection::Route::Unseen : packet_protection::Route::Vector;
    const Bytes plaintext = pattern(length, 0x17);
    ASSERT_EQ(receiver.open(reference.seal(plaintext, nonce_, aad_), nonce_, aad_, opened), 0);
    EXPECT_EQ(opened, plaintext);
    EXPECT_EQ(receiver.route(), settled);
    ASSERT_TRUE(sending_reference.open(sender.seal(plaintext, nonce_, aad_), nonce_, aad_, opened));
    EXPECT_EQ(opened, plaintext);
    EXPECT_EQ(sender.route(), settled);
  }
}

TEST_F(PacketProtectionTest, AClosedConnectionsKeysStopWaiting) {
  const std::size_t before = packet_protection::waiting_keys();
  const Bytes closed_key = pattern(16, 0x71);
  const Bytes open_key = pattern(16, 0x72);
  packet_protection::offer_key(connection(0), closed_key);
  packet_protection::offer_key(connection(0), pattern(32, 0x73));
  packet_protection::offer_key(connection(1), open_key);
  EXPECT_EQ(packet_protection::waiting_keys(), before + 3);
  packet_protection::drop_keys_of(connection(0));
  EXPECT_EQ(packet_protection::waiting_keys(), before + 1);

  // A handle of a dropped key stays on GnuTLS; the open connection's moves.
  const ngtcp2_crypto_aead aead = aead_for(GNUTLS_CIPHER_AES_128_GCM);
  const PacketAead late(aead, closed_key, true);
  (void)late.seal(pattern(1200, 1), nonce_, aad_);
  EXPECT_EQ(late.route(), packet_protection::Route::Library);
  const PacketAead kept(aead, open_key, true);
  (void)kept.seal(pattern(1200, 2), nonce_, aad_);
  EXPECT_EQ(kept.route(), packet_protection::Route::Vector);
  EXPECT_EQ(packet_protection::waiting_keys(), before);
}

TEST(HandleUseTest, OverlappingUsesOfAHandleAndAFreeDuringAUseAbort) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in debug builds only";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HandleUse use;
  const std::array<int, 2> handles{};
  {
    const HandleUse::Guard first = use.enter(&handles[0]);
    const HandleUse::Guard other = use.enter(&handles[1]);  // another handle meanwhile: fine
    EXPECT_DEATH((void)use.enter(&handles[0]), "used by two connections at once");
    EXPECT_DEATH(use.freed(&handles[0]), "freed while in use");
  }
  // One use after another, and a free between uses, keep the rule.
  { const HandleUse::Guard again = use.enter(&handles[0]); }
  use.freed(&handles[0]);
#endif
}

}  // namespace
}  // namespace ferrow::platform::quic
