#include "ferrow/tools/flood.hpp"
#include <utility>

#include <array>
#include <string>

#include <fmt/format.h>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/player_state.hpp"

namespace ferrow::tools {
namespace {

namespace msg = proto::server_msg;

constexpr std::array<std::pair<std::string_view, FloodKind>, 6> kNames{{
    {"pings", FloodKind::Pings},
    {"chat", FloodKind::Chat},
    {"notices", FloodKind::Notices},
    {"menus", FloodKind::MenuStates},
    {"deltas", FloodKind::Deltas},
    {"junk", FloodKind::Junk},
}};

// Notices shown each way in turn: a card, a chat-log line, a world text.
constexpr std::array<std::uint32_t, 3> kNoticeKinds{0, 4, 7};
constexpr std::uint64_t kFloodSender = 9000;
constexpr std::uint64_t kFloodContainer = 9100;
constexpr std::size_t kLineBytes = 120;
// Far past any tick a client has seen: every flooded delta builds on a tick it never held.
constexpr std::uint32_t kUnheldTick = 0xF000'0000u;
// A server message's first byte names its variant; none has this one.
constexpr std::uint8_t kNoSuchVariant = 0xFF;
constexpr std::size_t kJunkBytes = 16;

void append_frame(Bytes& out, const Bytes& message) {
  const std::size_t body = message.size() + 1;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(body >> shift));
  out.push_back(0);  // not compressed
  out.insert(out.end(), message.begin(), message.end());
}

// A line of about kLineBytes that differs from every other one.
std::string line(std::string_view what, std::size_t i) {
  std::string text = fmt::format("{} {} ", what, i);
  while (text.size() < kLineBytes) text += "lorem ipsum ";
  return text;
}

Bytes unheld_delta(std::size_t i) {
  proto::DeltaWorldSnapshot delta;
  delta.base_tick = kUnheldTick + static_cast<std::uint32_t>(i);
  delta.tick = delta.base_tick + 1;
  return world_update_message(proto::world_update::Delta{std::move(delta)});
}

Bytes junk(std::size_t i) {
  Bytes bytes(kJunkBytes, static_cast<std::uint8_t>(i));
  bytes.front() = kNoSuchVariant;
  return bytes;
}

// The bytes of the flood's `i`-th frame: a message of its kind encoded, or
// for deltas and junk the bytes made for them.
Bytes flood_body(FloodKind kind, std::size_t i, Vec2 at, const proto::MenuState& menu) {
  const auto encoded = [](const proto::ServerMessage& message) {
    return proto::encode_server_message(message);
  };
  switch (kind) {
    case FloodKind::Pings: return encoded(msg::Ping{i + 1});
    case FloodKind::Chat: {
      msg::ChatMessage chat;
      chat.sender_id = kFloodSender + i % 8;
      chat.sender_name = fmt::format("Flooder{}", i % 8);
      chat.channel = wire::BoundedIndex<2>(static_cast<std::uint32_t>(i % 2));
      chat.text = line("chat", i);
      if (i % 2 == 0) chat.position = at;
      return encoded(chat);
    }
    case FloodKind::Notices: {
      msg::NotificationMessage notice;
      notice.notification.kind = wire::BoundedIndex<36>(kNoticeKinds[i % kNoticeKinds.size()]);
      notice.notification.title = fmt::format("Notice {}", i);
      notice.notification.body = line("detail", i);
      notice.position = at;
      return encoded(notice);
    }
    case FloodKind::MenuStates:
      return encoded(
          msg::MenuStateUpdated{proto::menu_target::Container{kFloodContainer, kFloodContainer}, menu});
    case FloodKind::Deltas: return unheld_delta(i);
    case FloodKind::Junk: return junk(i);
  }
  return encoded(msg::Ping{i + 1});
}

}  // namespace

std::optional<FloodKind> flood_kind(std::string_view name) {
  for (const auto& [known, kind] : kNames) {
    if (known == name) return kind;
  }
  return std::nullopt;
}

std::string_view flood_name(FloodKind kind) {
  for (const auto& [name, known] : kNames) {
    if (known == kind) return name;
  }
  return "?";
}

Bytes flood_frames(FloodKind kind, std::size_t count, Vec2 at) {
  const proto::MenuState menu = world::storage_menu(world::new_player_state(kFloodSender, "Flooder"), 0);
  Bytes out;
  for (std::size_t i = 0; i < count; ++i) append_frame(out, flood_body(kind, i, at, menu));
  return out;
}

}  // namespace ferrow::tools
