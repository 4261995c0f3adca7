#pragma once

#include <utility>

#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/vec2.hpp"

// What the game loop, the screen stack and the render-state preparation call
// on the in-game screen. The game screen implements it; they find it on the
// stack with dynamic_cast.
namespace ferrow::session::toast_event {
struct Show;  // session/client_event.hpp
}  // namespace ferrow::session::toast_event

namespace ferrow::ui {

// Every map cell (x, y) seen in this instance.
using ExploredCells = ferrow::ExploredCells;

// A map ping the game screen holds; a new ping of a player replaces the
// player's earlier one and goes to the end.
struct Ping {
  std::uint64_t player_id = 0;
  Vec2 position;
  float remaining = 0.0f;  // seconds; 5 when placed, counted down
  std::uint8_t colour_slot = 0;
  std::uint8_t marker = 0;
  friend bool operator==(const Ping&, const Ping&) = default;
};

class GameScreenApi {
 public:
  virtual ~GameScreenApi() = default;

  // Shows a notice by its kind: a card, a chat system line or a world text.
  virtual void show_toast(const session::toast_event::Show& toast) = 0;
  // Forgets the caches of the instance just left.
  virtual void clear_instance_state() = 0;
  // Adds a system line to the chat.
  virtual void push_system_chat_line(std::string line) = 0;
  [[nodiscard]] virtual const ExploredCells& explored_cells() const = 0;
  [[nodiscard]] virtual std::span<const Ping> pings() const = 0;
};

}  // namespace ferrow::ui
