/*
 * Decodes and encodes world updates, and decodes single player deltas. The span overload wraps the
 * body in a local Reader and hands over to the Reader overload, so both decode alike.
 */
#include "ferrow/shared/proto/world_update.hpp"

#include "ferrow/shared/wire/codec.hpp"

namespace ferrow::proto {

Result<WorldUpdate, wire::WireError> decode_world_update(wire::Reader& reader) {
  return wire::read<WorldUpdate>(reader);
}

Result<WorldUpdate, wire::WireError> decode_world_update(std::span<const std::uint8_t> body) {
  wire::Reader reader(body);
  return decode_world_update(reader);
}

Result<PlayerDelta, wire::WireError> decode_player_delta(wire::Reader& reader) {
  return wire::read<PlayerDelta>(reader);
}

std::vector<std::uint8_t> encode_world_update(const WorldUpdate& update) {
  return wire::encode(update);
}

}  // namespace ferrow::proto
