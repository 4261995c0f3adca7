#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/shared/vec2.hpp"

// Small records the game session hands out to the game loop and the screens.
namespace ferrow::session {

inline constexpr std::string_view kSessionTarget = "ferrow_client_lib::session";

// Direct intake takes at most this many server messages per frame.
inline constexpr std::size_t kMaxMessagesPerFrame = 50;
// Resolved snapshots waiting for the frame thread; older ones are dropped.
inline constexpr std::size_t kSnapshotHistoryLimit = 4;

// What a session did with the server's updates, for the soak runner and the
// network overlay: counts since the session was made.
struct SessionStats {
  std::uint64_t snapshots_applied = 0;
  // Reconciliations that moved the prediction onto the server's path (the
  // visual offset hides the jump), and those that snapped it there.
  std::uint64_t prediction_corrections = 0;
  std::uint64_t prediction_snaps = 0;
  // The largest distance between prediction and replay that was corrected, in tiles.
  float largest_correction = 0.0f;
};

// Phases of the join progress record.
inline constexpr std::uint8_t kJoinPhaseNoSession = 0;
inline constexpr std::uint8_t kJoinPhaseStreaming = 3;
inline constexpr std::uint8_t kJoinPhaseSettled = 5;

// How far the instance join has come, for the loading screen.
struct JoinProgress {
  MonotonicTime started_at;
  float progress = 0.0f;  // 0 to 1
  std::uint64_t chunks_received = 0;  // of the streams of the current join, within their announced totals
  std::uint32_t reserved = 0;
  bool shown = true;
  bool first_stream_pending = true;  // until a stream completes with the join ready
  std::uint8_t phase = kJoinPhaseSettled;
  friend bool operator==(const JoinProgress&, const JoinProgress&) = default;
};

// The settings pair the client keeps for the server: whether the in-game chat
// is shown, and a value the client only stores and forwards.
inline constexpr std::uint8_t kDefaultChatVisible = 1;
inline constexpr std::uint8_t kDefaultSettingsByte = 13;
struct ClientSettings {
  std::uint8_t chat_visible = kDefaultChatVisible;
  std::uint8_t settings_byte = kDefaultSettingsByte;
  friend bool operator==(const ClientSettings&, const ClientSettings&) = default;
};

// An entry of the shared list (never filled by the session).
struct SharedListEntry {
  std::string first;
  std::string second;
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  friend bool operator==(const SharedListEntry&, const SharedListEntry&) = default;
};

// A label drawn beside a replicated entity in the debug view.
struct EntityDebugLabel {
  struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
  };
  std::string label;
  Vec2 offset;
  Vec2 position;
  Colour color;
  std::uint64_t entity_id = 0;  // the server's id of the entity
  friend bool operator==(const EntityDebugLabel&, const EntityDebugLabel&) = default;
};

}  // namespace ferrow::session
