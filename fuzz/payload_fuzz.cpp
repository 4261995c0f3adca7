// A body as the game link receives it: its compression byte and the rest,
// decoded by a decoder kept from input to input (as a receive loop keeps one)
// and by the one-shot decoder, which must accept the same bodies, give the
// same bytes and refuse for the same reason; and the authentication reply's
// reading of the same body.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "ferrow/session/auth_outcome.hpp"
#include "ferrow/session/payload.hpp"
#include "fuzz_check.hpp"

namespace {

// Small enough that the fuzzer meets it, as a hostile frame meets the real one.
constexpr std::size_t kLimit = std::size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrow::session;
  if (size == 0) return 0;
  const std::span<const std::uint8_t> body(data, size);
  static PayloadDecoder kept;
  auto streamed = kept.decode(body.front(), body.subspan(1), kLimit);
  auto owned = decode_payload(body.front(), body.subspan(1), kLimit);
  // The same bodies refused, for the same reason, and the same bytes given:
  // whether a body is counted before it is decoded changes nothing.
  FUZZ_CHECK(streamed.ok() == owned.ok());
  if (streamed.ok()) {
    FUZZ_CHECK(streamed->size() <= kLimit);
    FUZZ_CHECK(std::ranges::equal(*streamed, *owned));
  } else {
    FUZZ_CHECK(streamed.error() == owned.error());
  }
  (void)decode_server_frame(body);
  return 0;
}
