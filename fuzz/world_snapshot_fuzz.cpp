// A full world snapshot, as a keyframe carries it: decoded, encoded again and
// decoded once more, which must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrow;
  wire::Reader reader(std::span(data, size));
  auto decoded = proto::decode_world_snapshot(reader);
  if (!decoded.ok()) return 0;
  const auto encoded = proto::encode_world_snapshot(*decoded);
  wire::Reader again_reader(encoded);
  auto again = proto::decode_world_snapshot(again_reader);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again_reader.remaining() == 0);
  FUZZ_CHECK(proto::encode_world_snapshot(*again) == encoded);
  return 0;
}
