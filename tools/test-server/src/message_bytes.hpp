#pragma once

#include <cstdint>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/tools/test_server.hpp"

namespace ferrow::tools {

// A message on the game link: its index on the wire, then its payload.
Bytes message_bytes(std::uint32_t index, const auto& payload) {
  Bytes out = wire::encode(index);
  const Bytes body = wire::encode(payload);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace ferrow::tools
