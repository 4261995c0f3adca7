// One message type that ferrow-wire can decode and encode. Each message
// family's forms are made in its own source file, so no single compile step
// has to hold every family's JSON and codec forms at once.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"

namespace ferrow::tools {

using Body = std::vector<std::uint8_t>;

struct MessageKind {
  std::string_view name;
  std::function<Result<wire::Json>(std::span<const std::uint8_t>)> decode;
  std::function<Result<Body>(const wire::Json&)> encode;  // empty: not offered
};

MessageKind server_message_kind();
MessageKind client_message_kind();
MessageKind social_server_message_kind();
MessageKind social_client_message_kind();

}  // namespace ferrow::tools
