#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ferrow/shared/vec2.hpp"
#include "ferrow/tools/test_server.hpp"

// What a hostile game server floods a client with: a burst of many small
// server messages of one kind, framed as the message stream carries them, so
// that a server can send the same bytes tick after tick without building them
// again.
namespace ferrow::tools {

enum class FloodKind : std::uint8_t {
  Pings,
  Chat,        // proximity lines with a speaker's place (speech above them) and global lines
  Notices,     // cards, chat-log notices and world texts in turn
  MenuStates,  // a loot container's menu, opened and updated over and over
  // World deltas made against a tick the client never held: the first finds
  // the client's baseline stale (and drops it), the rest find none, until the
  // next keyframe
  Deltas,
  Junk,  // frames whose bodies do not decode as a server message
};

// The kind of a name ("pings", "chat", "notices", "menus", "deltas", "junk"),
// as options give it.
[[nodiscard]] std::optional<FloodKind> flood_kind(std::string_view name);
[[nodiscard]] std::string_view flood_name(FloodKind kind);

// `count` messages of `kind`, each framed (length, compression byte 0, the
// message), one after the other. No two are alike; speakers and world
// notices stand at `at`.
[[nodiscard]] Bytes flood_frames(FloodKind kind, std::size_t count, Vec2 at);

}  // namespace ferrow::tools
