// A server message body as the game link hands it on: decoded, shown as the
// logs show it, and encoded again, which must give a body that decodes to the
// same message.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ferrow/shared/proto/server_message.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrow::proto;
  auto decoded = decode_server_message(std::span(data, size));
  if (!decoded.ok()) return 0;
  (void)server_message_name(*decoded);
  (void)debug_text(*decoded);
  const auto encoded = encode_server_message(*decoded);
  auto again = decode_server_message(encoded);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(encode_server_message(*again) == encoded);
  return 0;
}
