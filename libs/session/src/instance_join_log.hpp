#pragma once

#include <string_view>

namespace ferrow::session {

// The log target of instance joining: the join controller, the stream
// handlers and the world-entity store.
inline constexpr std::string_view kInstanceJoinTarget = "ferrow_client_lib::state::instance_join";

}  // namespace ferrow::session
