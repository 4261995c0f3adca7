/*
 * Checks the building blocks for verifying signed data: strict base64, SHA-256, hex output and
 * Ed25519 keys, and then the constants built into the client. The primitives are held against
 * fixed texts, digests and signatures, so a change in their results shows without a second
 * implementation to compare with. Parsing a key and verifying with it are tested apart, because a
 * key can be a valid curve point and still not match a signature. The tests share no state and can
 * run in any order.
 */
#include "ferrow/self_update/crypto.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ferrow/self_update/build_info.hpp"

#include "ferrow/test_support/signing.hpp"

namespace ferrow::update {
namespace {

using testing::from_hex;

// The span borrows the text's memory, so the text must outlive it.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Base64, DecodesOnlyCanonicalStandardBase64) {
  struct Case {
    const char* text;
    std::optional<std::string> decoded;
  };
  // Canonical means that one byte string has just one accepted text. `QQ==` and `QR==` would both
  // give the byte of A, but R leaves 0001 in the four unused bits, so only the first is taken.
  const Case cases[] = {
      {"", std::string()},
      {"QQ==", std::string("A")},
      {"QUI=", std::string("AB")},
      {"QUJD", std::string("ABC")},
      {"+/+/", std::string("\xFB\xFF\xBF")},
      {"QQ", std::nullopt},        // padding missing
      {"QQ=", std::nullopt},       // padding short
      {"QQ===", std::nullopt},     // padding long
      {"QR==", std::nullopt},      // non-zero pad bits
      {"QUJ=", std::nullopt},      // non-zero pad bits
      {"QUJD\n", std::nullopt},    // line break
      {"QU JD", std::nullopt},     // blank inside
      {"-_-_", std::nullopt},      // the URL-safe alphabet
      {"QQ==QQ==", std::nullopt},  // data after padding
      {"=", std::nullopt},
  };
  for (const Case& c : cases) {
    const Result<std::vector<std::uint8_t>, std::string> decoded = decode_base64_strict(c.text);
    if (c.decoded) {
      ASSERT_TRUE(decoded.ok()) << c.text << ": " << decoded.error();
      EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.decoded) << c.text;
      // Encoding the result must give back the very text that was decoded, which also ties the
      // encoder to the padded standard alphabet.
      EXPECT_EQ(encode_base64(*decoded), c.text);
    } else {
      EXPECT_FALSE(decoded.ok()) << c.text;
    }
  }
}

TEST(Sha256, KnownDigestsInPiecesAndWhole) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    Sha256 hash;
    // In uneven pieces: the state must carry across updates.
    for (std::size_t at = 0; at < c.input.size(); at += 4093) {
      hash.update(bytes_of(std::string_view(c.input).substr(at, 4093)));
    }
    EXPECT_EQ(to_hex(hash.finish()), c.digest);
  }
}

TEST(ToHex, LowerCaseTwoDigitsPerByte) {
  const std::vector<std::uint8_t> bytes = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(to_hex(bytes), "000fa0ff");
  EXPECT_EQ(to_hex({}), "");
}

TEST(Ed25519PublicKey, ParsesPointsThatDecompress) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool parses;
  };
  std::vector<std::uint8_t> identity(32, 0);
  // The encoding is little-endian, so a 1 in the first byte means y = 1, the neutral point of the
  // curve.
  identity[0] = 1;
  std::vector<std::uint8_t> no_point(32, 0);
  no_point[0] = 2;  // y = 2: (y^2 - 1) / (d y^2 + 1) is not a square
  const Case cases[] = {
      {"RFC 8032 key", from_hex(testing::kPublic1), true},
      {"identity (small order, but a point)", identity, true},
      {"no curve point", no_point, false},
      {"31 bytes", std::vector<std::uint8_t>(31, 0x11), false},
      {"33 bytes", std::vector<std::uint8_t>(33, 0x11), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Ed25519PublicKey::parse(c.bytes).ok(), c.parses) << c.name;
}

TEST(Ed25519PublicKey, VerifiesRfc8032Vector) {
  // RFC 8032, section 7.1, test 2 (one-byte message 0x72).
  const Ed25519PublicKey key = testing::key_from_hex(testing::kPublic2);
  const std::vector<std::uint8_t> signature = from_hex(
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
      "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
  const std::vector<std::uint8_t> message = {0x72};
  // A span of fixed extent must be given exactly 64 bytes; the two literals above supply 32 each.
  const std::span<const std::uint8_t, 64> fixed(signature.data(), 64);
  EXPECT_TRUE(key.verify_strict(message, fixed));
  // One bit away from the signed message, so the same signature must fail.
  const std::vector<std::uint8_t> other = {0x73};
  EXPECT_FALSE(key.verify_strict(other, fixed));
}

TEST(CompiledInKey, IsAValidPointAndNoPublishedTestKey) {
  const Ed25519PublicKey::Bytes key = compiled_in_public_key();
  EXPECT_TRUE(Ed25519PublicKey::parse(key).ok());
  const std::vector<std::uint8_t> bytes(key.begin(), key.end());
  // RFC 8032 section 7.1 test keys 1, 2, 3 and the SHA(abc) test key.
  for (const char* test_key : {testing::kPublic1.data(), testing::kPublic2.data(),
                               "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025",
                               "ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf"}) {
    // The private halves of these keys are printed in the RFC, so a signature under one of them
    // would say nothing about who made it.
    EXPECT_NE(bytes, from_hex(test_key)) << test_key;
  }
}

TEST(BuildInfo, UserAgentAndManifestUrl) {
  EXPECT_EQ(client_user_agent(), "vexholm-client/0.3.2 (linux+b57986a)");
  // The expression must match the whole URL: https, a host, and `latest.json` directly below it.
  // The user agent above is compared word for word, so a change to any part of it has to be made
  // here as well.
  EXPECT_THAT(std::string(default_manifest_url()), ::testing::MatchesRegex("https://[^/]+/latest\\.json"));
}

}  // namespace
}  // namespace ferrow::update
