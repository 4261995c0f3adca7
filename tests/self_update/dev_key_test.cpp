/*
 * Covers the two halves of loading a development key: reading a small text file, and turning its
 * text into an Ed25519 public key. The reader judges the kind of file, its size and its encoding,
 * while the decoder judges the content, so a file of blanks reads well and its text is refused
 * only when decoded. Both tests are tables in which a null error means success and other rows name
 * the expected message.
 */
#include "ferrow/self_update/dev_key.hpp"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ferrow/test_support/update_peer.hpp"

#include "ferrow/test_support/signing.hpp"

namespace ferrow::update {
namespace {

using test::update::ScratchDir;
using ::testing::HasSubstr;

const std::string kKey(testing::kPublic1Base64);

TEST(DevPublicKey, DecodesTrimmedCanonicalBase64OfAPoint) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;  // nullptr: accepted
  };
  // base64 of 32 bytes 02 00 .. 00: y = 2 is on no curve point.
  const std::string no_point = "AgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  // The messages show the order of the checks: trim, base64, length, curve point. Empty text is
  // valid base64 for no bytes and so fails on length. Keys of 31, 32 and 33 bytes all take 44
  // characters, so the length must be checked after decoding.
  const Case cases[] = {
      {"bare", kKey, nullptr},
      {"line break after", kKey + "\n", nullptr},
      {"blanks around", "  \t" + kKey + " \r\n", nullptr},
      {"Unicode spaces around", "\xE3\x80\x80" + kKey + "\xC2\xA0\xE2\x80\xA8", nullptr},
      {"padding missing", kKey.substr(0, kKey.size() - 1), "base64 decode: "},
      {"blank inside", kKey.substr(0, 10) + " " + kKey.substr(10), "base64 decode: "},
      {"31 bytes", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==", "expected 32 bytes, got 31"},
      {"33 bytes", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "expected 32 bytes, got 33"},
      {"not a point", no_point, "invalid ed25519 key: "},
      {"empty", "", "expected 32 bytes, got 0"},
  };
  for (const Case& c : cases) {
    const Result<Ed25519PublicKey, std::string> key = decode_dev_public_key(c.text);
    if (c.reason == nullptr) {
      ASSERT_TRUE(key.ok()) << c.name << ": " << key.error();
      EXPECT_EQ(*key, testing::key_from_hex(testing::kPublic1)) << c.name;
    } else {
      ASSERT_FALSE(key.ok()) << c.name;
      EXPECT_THAT(key.error(), ::testing::StartsWith(c.reason)) << c.name;
    }
  }
}

TEST(DevPublicKey, ReadsOnlySmallRegularUtf8Files) {
  const ScratchDir dir;
  const auto fifo = dir.path() / "fifo";
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a reader
  // that blocked would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::filesystem::path path;
    const char* error;  // nullptr: read
  };
  // The limit itself is accepted: 4096 blanks are read and 4097 are refused.
  const Case cases[] = {
      {"key file", dir.write("key", kKey + "\n"), nullptr},
      {"largest accepted", dir.write("big", std::string(kDevKeyFileMaxBytes, ' ')), nullptr},
      {"missing", dir.path() / "missing", "No such file or directory"},
      {"too large", dir.write("huge", std::string(kDevKeyFileMaxBytes + 1, ' ')), "longer than 4096 bytes"},
      {"not UTF-8", dir.write("latin1", "\xE9t\xE9"), "valid UTF-8"},
      {"a pipe without writer (must not block)", fifo, "not a regular file"},
      {"a device", "/dev/zero", "not a regular file"},
      {"a directory", dir.path(), "not a regular file"},
  };
  for (const Case& c : cases) {
    const Result<std::string, IoError> text = read_dev_key_file(c.path);
    if (c.error == nullptr) {
      EXPECT_TRUE(text.ok()) << c.name << ": " << text.error().display();
    } else {
      ASSERT_FALSE(text.ok()) << c.name;
      EXPECT_THAT(text.error().display(), HasSubstr(c.error)) << c.name;
    }
  }
}

}  // namespace
}  // namespace ferrow::update
