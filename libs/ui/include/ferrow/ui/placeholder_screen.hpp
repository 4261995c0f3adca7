#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ferrow/session/toast_event.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/ui/game_screen_api.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/screen_kind.hpp"

namespace ferrow::ui {

// Stands in for a screen type that is not built yet: draws its label on a
// flat fill (the whole window for an opaque screen, a centred panel for a
// transparent one) and answers the type's constant questions as that type
// does. Escape closes it when it is an overlay and asks for the pause menu
// when it is a root; every other input is ignored.
class PlaceholderScreen : public Screen {
 public:
  PlaceholderScreen(ScreenKind kind, std::string label);

  [[nodiscard]] ScreenKind type_id() const override { return kind_; }
  [[nodiscard]] bool is_overlay() const override { return traits_.is_overlay; }
  ScreenTransition update(ScreenContext& ctx, float dt) override;
  void handle_input(ScreenContext& ctx, const InputAction& action) override;
  void draw(DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return traits_.captures_input; }
  [[nodiscard]] bool is_transparent() const override { return traits_.is_transparent; }

  [[nodiscard]] const std::string& label() const { return label_; }

 private:
  ScreenKind kind_;
  ScreenTraits traits_;
  std::string label_;
};

// The game screen's stand-in: a placeholder that keeps what the game loop
// hands it, so tests and tools can see it.
class PlaceholderGameScreen final : public PlaceholderScreen, public GameScreenApi {
 public:
  explicit PlaceholderGameScreen(std::string label);

  // The placeholder, then what the session holds: the instance, the map, the
  // local player's position and the snapshot's counts.
  void draw(DrawContext& ctx) override;

  void show_toast(const session::toast_event::Show& toast) override { toasts_.push_back(toast); }
  void clear_instance_state() override;
  void push_system_chat_line(std::string line) override { chat_lines_.push_back(std::move(line)); }
  [[nodiscard]] const ExploredCells& explored_cells() const override { return explored_; }
  [[nodiscard]] std::span<const Ping> pings() const override { return pings_; }

  [[nodiscard]] const std::vector<session::toast_event::Show>& toasts() const { return toasts_; }
  [[nodiscard]] const std::vector<std::string>& chat_lines() const { return chat_lines_; }
  [[nodiscard]] std::size_t instance_clears() const { return instance_clears_; }
  // What a test or tool wants the game loop to read.
  ExploredCells& explored() { return explored_; }
  std::vector<Ping>& ping_list() { return pings_; }

 private:
  std::vector<session::toast_event::Show> toasts_;
  std::vector<std::string> chat_lines_;
  ExploredCells explored_;
  std::vector<Ping> pings_;
  std::size_t instance_clears_ = 0;
};

// The lines the game screen's stand-in shows for a frame's render state.
[[nodiscard]] std::vector<std::string> game_placeholder_lines(const RenderState& render);

// A placeholder of that kind: the game screen's stand-in for `Game`, a plain
// placeholder otherwise.
[[nodiscard]] std::unique_ptr<Screen> make_placeholder_screen(ScreenKind kind, std::string label);

}  // namespace ferrow::ui
