#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/map_stream.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/error.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/types.hpp"
#include "ferrow/shared/proto/wire_forms.hpp"

// The messages the game server sends: the reply to Connect on the
// authentication stream, the frames of its message stream and the replies to
// session commands. The alternative order of `ServerMessage` is the wire index
// (0 Authenticated ... 45 UpdateRequired).
namespace ferrow::proto {

using wire::FixedName;
using wire::Newtype;
using wire::Unit;

namespace server_msg {

// The instance a client has joined, with its whole world. Snapshots and
// updates are large and never change once decoded: the message holds them
// behind a shared handle, so that it stays small in the queues it waits in.
struct InstanceJoined {
  static constexpr std::string_view kName = "InstanceJoined";
  std::uint64_t instance_id = 0;
  Shared<WorldSnapshot> snapshot;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("instance_id", s.instance_id);
    v("snapshot", s.snapshot);
  }
  friend bool operator==(const InstanceJoined&, const InstanceJoined&) = default;
};
// A keyframe or a delta against the last snapshot.
using WorldUpdate = Newtype<"WorldUpdate", Shared<proto::WorldUpdate>>;
using TileDamage = Newtype<"TileDamage", std::vector<TileDamageEntry>>;
using WorldEntityDelta = Newtype<"WorldEntityDelta", proto::WorldEntityDelta>;

}  // namespace server_msg

using ServerMessage = CompiledVariant<
    server_msg::Authenticated, server_msg::ConnectionRejected, server_msg::InstanceJoined,
    server_msg::WorldUpdate, server_msg::GameEventMessage, server_msg::ServerText, server_msg::ServerSignal,
    server_msg::InstancePlayerList, server_msg::StarterLoadoutReady, server_msg::CustomLoadoutReady,
    server_msg::CustomLoadoutFailed, server_msg::Pong, server_msg::Ping, server_msg::MissionUpdate,
    server_msg::MissionStepCompleted, server_msg::MissionCompleted, server_msg::MissionNotice,
    server_msg::MissionAbandoned, server_msg::MissionOffers, server_msg::CraftingResult,
    server_msg::RecycleResult, server_msg::MenuStateUpdated, server_msg::CloseMenu, server_msg::ActionResult,
    server_msg::NotificationMessage, server_msg::RegionEntered, server_msg::ChatMessage, server_msg::Roster,
    TileChanged, server_msg::TileDamage, server_msg::PlayerDied, server_msg::PlayerExtracted, StreamMetadata,
    StreamChunk, server_msg::StreamingComplete, server_msg::WorldEntityDelta, server_msg::KickedFromHideout,
    server_msg::PartyDropInitiated, server_msg::PartyDropMemberReady, server_msg::PartyDropMemberLeft,
    server_msg::PartyDropCancelled, server_msg::PartyDropLaunching, server_msg::PingPlaced,
    server_msg::PlayerFate, server_msg::ConnectToInstance, server_msg::UpdateRequired>;

inline constexpr std::size_t kServerMessageCount = std::variant_size_v<ServerMessage>;
static_assert(kServerMessageCount == 46);

// Reads one server message from the front of a body (after the compression
// byte, decompressed); bytes after it are ignored.
//
// Sizes come from the server and are not trusted: a list reserves at most
// 1 MiB before its elements arrive and then grows only by elements actually
// read, and every element takes at least one byte of the body. A decoded
// message therefore holds at most a small multiple of its body, which the
// transport bounds (2 MiB a frame); a count the body cannot hold ends in the
// end-of-input error.
[[nodiscard]] Result<ServerMessage, wire::WireError> decode_server_message(
    std::span<const std::uint8_t> body);
// Reads one server message from a reader and leaves the reader after it.
[[nodiscard]] Result<ServerMessage, wire::WireError> read_server_message(wire::Reader& reader);
// The body of one server message (test servers and tools).
[[nodiscard]] std::vector<std::uint8_t> encode_server_message(const ServerMessage& message);
// The variant name of a message ("Authenticated").
[[nodiscard]] std::string_view server_message_name(const ServerMessage& message);
// The diagnostic text of a message, e.g. `Ping(7)`.
[[nodiscard]] std::string debug_text(const ServerMessage& message);

}  // namespace ferrow::proto

FERROW_WIRE_FORMS(extern, ferrow::proto::ServerMessage)
