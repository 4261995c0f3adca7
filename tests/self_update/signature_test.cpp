/*
 * Checks which signed manifests are accepted and what the client concludes from them. The tests
 * build a manifest as JSON, let a signer helper sign it, wrap both into document text and parse
 * that with read(). The result goes either to verify_manifest_signature() alone or to
 * check_signed_manifest(), which adds the schema, platform and version decisions. No network is
 * involved. A manifest has to be complete before it is signed, since a later change makes the
 * signature fail.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/self_update/update_check.hpp"

#include "ferrow/test_support/signing.hpp"

namespace ferrow::update {
namespace {

using nlohmann::json;
using testing::key_from_hex;

// The list is built once and handed out by reference. It holds the public half of kSeed1, so a
// manifest signed with kSeed2 is signed by a stranger here.
const std::vector<Ed25519PublicKey>& trusted() {
  static const std::vector<Ed25519PublicKey> keys = {key_from_hex(testing::kPublic1)};
  return keys;
}

// Throwing makes gtest report a document that does not parse as a failed test with the parser's
// message, so callers can use the value directly.
SignedManifest read(const std::string& text) {
  Result<SignedManifest, std::string> document = read_signed_manifest(text);
  if (!document.ok()) throw std::runtime_error(document.error());
  return std::move(document).value();
}

// S + L, the group order added to the scalar half: the same point equation
// holds, but S is no longer canonical.
std::string with_non_canonical_s(const std::string& signature) {
  std::vector<std::uint8_t> bytes = decode_base64_strict(signature).value();
  // Both numbers are little-endian, with S in bytes 32 to 63 of the signature. The addition
  // therefore starts at index 0 and carries upward.
  const std::vector<std::uint8_t> order =
      testing::from_hex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  unsigned carry = 0;
  // For example, 0xff + 0xed is 0x1ec: 0xec is stored and 1 is carried. A canonical S is below L,
  // and L is just above 2^252, so the sum stays below 2^254 and nothing is carried out of the last
  // byte.
  for (std::size_t i = 0; i < 32; ++i) {
    const unsigned sum = bytes[32 + i] + order[i] + carry;
    bytes[32 + i] = static_cast<std::uint8_t>(sum);
    carry = sum >> 8;
  }
  return encode_base64(bytes);
}

// Size 63 drops the last byte and 65 appends a zero. Encoding again keeps the base64 valid, so the
// length is the only thing wrong.
std::string resized(const std::string& signature, std::size_t size) {
  std::vector<std::uint8_t> bytes = decode_base64_strict(signature).value();
  bytes.resize(size, 0);
  return encode_base64(bytes);
}

TEST(ManifestSignature, OnlyAStrictSignatureOverTheCompactFormVerifies) {
  const json manifest = testing::linux_manifest("1.0.0");
  json tampered = manifest;
  tampered["platforms"]["LinuxX64"]["url"] = "https://evil/game";
  // Parsing does not check the signature, so "x" is enough to get the manifest's compact text from
  // the client's own writer.
  const std::string compact = serialize_update_manifest(read(testing::document_text(manifest, "x")).manifest);

  // The answers come back in the order of the requests. The last two sign given text instead of a
  // manifest: nlohmann's json sorts object keys, so both carry the same values as the compact form
  // but in different bytes.
  const json answers = testing::run_signer(
      testing::kSeed1, json::array({{{"manifest", manifest}},
                                    {{"message", json::parse(compact).dump(2)}},    // whitespace
                                    {{"message", json::parse(compact).dump()}}}));  // keys sorted
  const std::string good = answers[0]["signature"];
  // If the two sides disagreed on the bytes, the refusals below would prove nothing, so the test
  // stops here.
  ASSERT_EQ(std::string(answers[0]["canonical"]), compact) << "the signer and the writer agree on the bytes";
  const std::string from_other_key = testing::sign_manifest(testing::kSeed2, manifest).signature;

  struct Case {
    const char* name;
    json manifest;
    std::string signature;
    bool verifies;
  };
  // Each refused case departs from the valid one in one respect. A 64-byte signature encodes to 88
  // characters ending in "==", so cutting two removes just the padding, and the line break after
  // 40 characters falls between two groups of four.
  const Case cases[] = {
      {"valid", manifest, good, true},
      {"a signed value changed", tampered, good, false},
      {"signed by another key", manifest, from_other_key, false},
      {"padding removed", manifest, good.substr(0, good.size() - 2), false},
      {"line break inside", manifest, good.substr(0, 40) + "\n" + good.substr(40), false},
      {"63 bytes", manifest, resized(good, 63), false},
      {"65 bytes", manifest, resized(good, 65), false},
      {"S not canonical", manifest, with_non_canonical_s(good), false},
      {"over the document with whitespace", manifest, answers[1]["signature"], false},
      {"over another key order", manifest, answers[2]["signature"], false},
      {"not base64", manifest, "%%%%", false},
  };
  for (const Case& c : cases) {
    const Result<UpdateManifest, UpdateError> verified =
        verify_manifest_signature(read(testing::document_text(c.manifest, c.signature)), trusted());
    EXPECT_EQ(verified.ok(), c.verifies) << c.name;
    // The second condition keeps error() from being read on a result that wrongly verified; the
    // check above has already reported that.
    if (!c.verifies && !verified.ok()) {
      EXPECT_TRUE(verified.error().is<UpdateError::SignatureInvalid>()) << c.name;
    }
  }
}

TEST(ManifestSignature, KeysAreTriedInOrder) {
  const json manifest = testing::linux_manifest("1.0.0");
  const SignedManifest document =
      read(testing::document_text(manifest, testing::sign_manifest(testing::kSeed2, manifest).signature));
  // The document is signed with the second key, so a failure with the first must not end the
  // search.
  const std::vector<Ed25519PublicKey> second_signs = {key_from_hex(testing::kPublic1),
                                                      key_from_hex(testing::kPublic2)};
  const Result<UpdateManifest, UpdateError> verified = verify_manifest_signature(document, second_signs);
  ASSERT_TRUE(verified.ok());
  EXPECT_EQ(*verified, document.manifest);

  // An empty key list must refuse the manifest, not skip the check.
  const Result<UpdateManifest, UpdateError> no_keys = verify_manifest_signature(document, {});
  ASSERT_FALSE(no_keys.ok());
  EXPECT_TRUE(no_keys.error().is<UpdateError::SignatureInvalid>());
}

TEST(ManifestSignature, SmallOrderKeyWithIdentitySignatureIsRefused) {
  // With the identity as key and R = identity, S = 0, a lax verifier accepts
  // any message; the strict form refuses small-order keys and R.
  std::vector<std::uint8_t> identity(32, 0);
  // An Ed25519 point is encoded as its y coordinate in little-endian form. The identity has y = 1,
  // hence a first byte of 1 and zeros after it.
  identity[0] = 1;
  // Parsing accepts this key, so the refusal has to come from the verification itself.
  const std::vector<Ed25519PublicKey> keys = {Ed25519PublicKey::parse(identity).value()};
  std::vector<std::uint8_t> signature(64, 0);
  signature[0] = 1;
  const SignedManifest document =
      read(testing::document_text(testing::linux_manifest("1.0.0"), encode_base64(signature)));
  EXPECT_FALSE(verify_manifest_signature(document, keys).ok());
}

class CheckSignedManifest : public ::testing::Test {
 protected:
  // The address is never contacted, because the document is passed in directly. The default
  // version, 0.3.2, is older than the 1.0.0 most cases offer.
  static UpdateCheckRequest request(VersionTriple current = {0, 3, 2}) {
    return UpdateCheckRequest{"https://unused/latest.json", trusted(), "ua", current, Platform::LinuxX64};
  }
};

TEST_F(CheckSignedManifest, VersionsSchemaAndPlatforms) {
  const auto make = [](std::uint32_t schema, const std::string& version, bool linux_entry) {
    json manifest = testing::linux_manifest(version, "https://h/g", std::string(64, 'A'), 77);
    manifest["manifest_version"] = schema;
    // The entry moves to another platform instead of being dropped, so the manifest still offers
    // something, just not to this client.
    if (!linux_entry) manifest["platforms"] = {{"WindowsX64", manifest["platforms"]["LinuxX64"]}};
    return manifest;
  };
  enum class Want { UpToDate, Available, TooNew, BadVersion };
  struct Case {
    const char* name;
    json manifest;
    VersionTriple current;
    Want want;
  };
  // The table also fixes the order of the decisions. Schema 2 is reported even when the version is
  // "x" and the platform is absent, and a missing platform means up to date before the version
  // text is parsed. Versions compare as numbers, so 0.3.10 follows 0.3.9, and 4294967296 is one
  // more than 32 bits can hold.
  const Case cases[] = {
      {"same version", make(1, "0.3.2", true), {0, 3, 2}, Want::UpToDate},
      {"patch 10 after 9", make(1, "0.3.10", true), {0, 3, 9}, Want::Available},
      {"a downgrade", make(1, "0.2.9", true), {0, 3, 2}, Want::UpToDate},
      {"1.0.0 after 0.99.99", make(1, "1.0.0", true), {0, 99, 99}, Want::Available},
      {"schema 0 passes", make(0, "1.0.0", true), {0, 3, 2}, Want::Available},
      {"schema 2", make(2, "1.0.0", true), {0, 3, 2}, Want::TooNew},
      {"schema 2 without our platform", make(2, "x", false), {0, 3, 2}, Want::TooNew},
      {"no LinuxX64 entry, version not a triple", make(1, "not-a-version", false), {0, 3, 2}, Want::UpToDate},
      {"0.4", make(1, "0.4", true), {0, 3, 2}, Want::BadVersion},
      {"0.4.0.1", make(1, "0.4.0.1", true), {0, 3, 2}, Want::BadVersion},
      {"0.4.0-beta", make(1, "0.4.0-beta", true), {0, 3, 2}, Want::BadVersion},
      {"0.4.", make(1, "0.4.", true), {0, 3, 2}, Want::BadVersion},
      {"leading blank", make(1, " 0.4.0", true), {0, 3, 2}, Want::BadVersion},
      {"leading v", make(1, "v0.4.0", true), {0, 3, 2}, Want::BadVersion},
      {"+0.+4.+0 parses", make(1, "+0.+4.+0", true), {0, 3, 2}, Want::Available},
      {"0.4.4294967296", make(1, "0.4.4294967296", true), {0, 3, 2}, Want::BadVersion},
  };
  std::vector<json> manifests;
  for (const Case& c : cases) manifests.push_back(c.manifest);
  // All manifests are signed in one call, and signatures[i] belongs to cases[i], which is why the
  // loop below goes by index.
  const std::vector<testing::SignedText> signatures = testing::sign_manifests(testing::kSeed1, manifests);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const SignedManifest document = read(testing::document_text(c.manifest, signatures[i].signature));
    const CheckResult result = check_signed_manifest(document, request(c.current));
    switch (c.want) {
      case Want::UpToDate:
        ASSERT_TRUE(result.ok()) << c.name << ": " << debug_string(result.error());
        EXPECT_TRUE(std::holds_alternative<UpToDate>(*result)) << c.name;
        break;
      case Want::Available: {
        ASSERT_TRUE(result.ok()) << c.name << ": " << debug_string(result.error());
        ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(*result)) << c.name;
        const auto& offer = std::get<UpdateAvailable>(*result);
        EXPECT_EQ(offer.manifest, document.manifest) << c.name;
        // The hash comes through in upper case, exactly as the manifest wrote it.
        EXPECT_EQ(offer.artifact, (ArtifactInfo{"https://h/g", std::string(64, 'A'), 77})) << c.name;
        break;
      }
      case Want::TooNew:
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error(), UpdateError(UpdateError::ManifestTooNew{2, 1})) << c.name;
        break;
      case Want::BadVersion:
        ASSERT_FALSE(result.ok()) << c.name;
        // The error carries the version text of the manifest, not the version of the running
        // client.
        EXPECT_EQ(result.error(), UpdateError(UpdateError::CurrentVersionInvalid{c.manifest["version"]}))
            << c.name;
        break;
    }
  }
}

TEST_F(CheckSignedManifest, SignatureIsCheckedBeforeTheSchemaAndWithoutAPlatform) {
  json manifest = testing::linux_manifest("1.0.0");
  manifest["manifest_version"] = 2;
  // Schema 2 alone would give ManifestTooNew. With an empty signature the answer must be
  // SignatureInvalid, so no field of an unverified manifest decides the outcome.
  const CheckResult unsigned_new =
      check_signed_manifest(read(testing::document_text(manifest, "")), request());
  ASSERT_FALSE(unsigned_new.ok());
  EXPECT_TRUE(unsigned_new.error().is<UpdateError::SignatureInvalid>());

  manifest["manifest_version"] = 1;
  const std::string signature = testing::sign_manifest(testing::kSeed1, manifest).signature;
  UpdateCheckRequest no_platform = request();
  // A client without a platform has nothing to install: even 1.0.0 over 0.3.2 counts as up to
  // date, provided the signature verifies.
  no_platform.platform.reset();
  const CheckResult result =
      check_signed_manifest(read(testing::document_text(manifest, signature)), no_platform);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(std::holds_alternative<UpToDate>(*result));
}

}  // namespace
}  // namespace ferrow::update
