#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/expedition_launch_screen.hpp"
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
  // One frame, apart from the last, in which each of `taps` happens (a key
  // goes down and up again, or a click), in order; then frames for what it
  // queued to settle.
  void taps(std::span<const Tap> taps);
  void taps(std::initializer_list<Tap> list) { taps(std::span<const Tap>(list.begin(), list.size())); }
  void taps(std::span<const gfx::Key> keys);
  void taps(std::initializer_list<gfx::Key> keys) {
    taps(std::span<const gfx::Key>(keys.begin(), keys.size()));
  }
  // The world's own snapshot again, as a new keyframe, with the player
  // standing at something E acts on.
  void stand_at(proto::InteractionKind kind, std::uint64_t entity);
};

using Strings = std::vector<std::string>;

// What the client told the game server since the last `clear_sent`: every
// message and command but the movement the frame loop sends each frame.
[[nodiscard]] Strings told(const session::test::ScriptedTransport& transport);

// What the client told the server of a frame's presses, and the screens left.
struct Outcome {
  Strings told;
  Kinds left;
};

// `taps` in one frame of `played`: what the client told the server of it,
// and the screens left.
[[nodiscard]] Outcome outcome_of_taps(Played& played, std::span<const Tap> taps);
[[nodiscard]] Outcome outcome_of_taps(Played& played, std::span<const gfx::Key> keys);

// The drop pod past its location step: the loadout step (E closes it,
// Escape goes back to the locations) and the drop-zone picker the loadout
// opens (Escape goes back to the pod).
class DropPod {
 public:
  DropPod() : played_(tools::ScenarioKind::Hideout) {}

  // The pod opened, and its permanent location chosen (key 3): its map has
  // a drop region.
  void at_loadout();
  // The loadout asked for (Enter) and ready: the picker is on top.
  void at_picker();
  Outcome taps(std::span<const Tap> taps) { return outcome_of_taps(played_, taps); }
  Outcome taps(std::span<const gfx::Key> keys) { return outcome_of_taps(played_, keys); }
  Outcome taps(std::initializer_list<Tap> list) {
    return taps(std::span<const Tap>(list.begin(), list.size()));
  }
  [[nodiscard]] screens::ExpeditionLaunchScreen& launch();
  [[nodiscard]] Played& played() { return played_; }

 private:
  // The drop pod among the opened screens.
  static constexpr std::size_t kDropPodEntry = 2;
  static constexpr int kAnswerFrames = 4;
  // Longer than the loadout answer's settle.
  static constexpr float kSettled = 0.5f;

  Played played_;
};

}  // namespace ferrow::app::test::opened
