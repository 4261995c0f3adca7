// The update channel's signed manifest as it is downloaded: read, its
// signature checked against a key (which a fuzzed signature never matches),
// and the manifest written in the compact form the signature covers, which
// must read back as the same manifest.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/self_update/crypto.hpp"
#include "ferrow/self_update/manifest.hpp"
#include "ferrow/self_update/update_check.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrow::update;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  auto document = read_signed_manifest(body);
  if (!document.ok()) return 0;
  static const auto key = Ed25519PublicKey::parse(std::vector<std::uint8_t>(32, 0x42));
  if (key.ok()) {
    (void)verify_manifest_signature(*document, std::span(&key.value(), 1));
  }
  // What the signature covers reads back as the same manifest.
  const std::string compact = serialize_update_manifest(document->manifest);
  auto again = read_signed_manifest(R"({"manifest":)" + compact + R"(,"signature":""})");
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again->manifest == document->manifest);
  return 0;
}
