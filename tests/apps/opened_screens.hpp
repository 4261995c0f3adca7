#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/ui/screen_kind.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "client_rig.hpp"

// The screens a player opens over the game screen, in the client's own
// frame loop over a scripted world: how each one opens, the menu the server
// answers with, and the keys that close it.
namespace ferrow::app::test::opened {

inline constexpr std::uint64_t kPlayerId = 12;
inline constexpr std::uint64_t kStation = 103;
inline constexpr std::uint64_t kPad = 4201;
// Longer than a key burst: the taps of a frame are a press of their own.
inline constexpr float kApart = 0.5f;

using Kinds = std::vector<ui::ScreenKind>;

[[nodiscard]] Kinds stack_kinds(ClientRig& rig);

// A screen the player opens, how it opens (what the game screen or a key
// queues, and the menu the server answers with), and the keys that close it.
struct Opened {
  const char* name;
  tools::ScenarioKind world;
  std::function<ui::UiAction()> open;
  std::optional<proto::ServerMessage> menu;
  ui::ScreenKind kind;
  std::vector<gfx::Key> closing_keys;
};

// The server's menu for `at`: the menu sample `sample`.
[[nodiscard]] proto::ServerMessage menu(proto::MenuTarget at, std::size_t sample);

// Each station and overlay at home, and in a raid the inventory, a
// container, the cargo pod and the pad's choice.
[[nodiscard]] std::vector<Opened> opened_screens();

// The client in the game screen of a scripted world of `kind`.
struct Played {
  test::ClientRig rig{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas;
  std::shared_ptr<session::test::ScriptedTransport> transport;
  tools::JoinScenarioOptions options;

  explicit Played(tools::ScenarioKind kind);

  void join();
  void settle();
  // Opens `screen` and frames until the server's menu is in.
  void open(const Opened& screen);
  // Over an inventory, the pointer rests on the backpack's first item, which
  // Delete drops.
  void point_at_first_item();
  // One frame, apart from the last, in which each of `keys` goes down and
  // up again, in order; then frames for what it queued to settle.
  void taps(std::span<const gfx::Key> keys);
  void taps(std::initializer_list<gfx::Key> keys) { taps(std::span<const gfx::Key>(keys.begin(), keys.size())); }
  // The world's own snapshot again, as a new keyframe, with the player
  // standing at something E acts on.
  void stand_at(proto::InteractionKind kind, std::uint64_t entity);
};

}  // namespace ferrow::app::test::opened
