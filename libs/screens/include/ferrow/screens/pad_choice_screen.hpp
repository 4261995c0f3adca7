#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ferrow/screens/answer_settle.hpp"
#include "ferrow/screens/button_focus.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {

// The small overlay of an extraction pad: extract yourself (E), load cargo
// into the pad's pod (L), or go back. It holds no items; each choice is one
// request to the game server, sent again on every press. The arrows (or Tab)
// move the highlight over the three, Enter confirms it.
class PadChoiceScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 440.0f;
  static constexpr float kDesignHeight = 320.0f;
  static constexpr float kButtonWidth = 260.0f;
  static constexpr float kButtonHeight = 40.0f;

  // `asked_at`: when the player asked for the pad (E at it), on the frame's
  // clock. The choice answers that wait: the keys pressed for it, while
  // nothing showed, do not act on the choice (AnswerSettle).
  explicit PadChoiceScreen(std::uint64_t pad_entity, std::optional<double> asked_at = std::nullopt);

  // Queues the request for the pad's cargo menu.
  static void request_cargo_menu(std::uint64_t pad_entity, std::vector<ui::UiAction>& actions);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::PadChoice; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const session::ClientEvent& event) override;

  [[nodiscard]] std::uint64_t pad_entity() const { return pad_; }
  [[nodiscard]] const ui::Button& extract_button() const { return extract_; }
  [[nodiscard]] const ui::Button& cargo_button() const { return cargo_; }
  [[nodiscard]] const ui::Button& back_button() const { return back_; }
  static constexpr std::string_view kKeyHint = "Up/Down: Select | Enter: Confirm";

 private:
  [[nodiscard]] std::array<ui::Button*, 3> button_list() { return {&extract_, &cargo_, &back_}; }
  // What the button at `index` of the list does.
  void choose(ui::ScreenContext& ctx, std::size_t index) const;
  void queue_extract(ui::ScreenContext& ctx) const;
  // The frame's E or L, if it may act: E when both were pressed.
  [[nodiscard]] std::optional<gfx::Key> chosen_key(const ui::ScreenContext& ctx) const;
  void lay_out(const ui::PanelLayout& layout);

  std::uint64_t pad_ = 0;
  StationFrame frame_;
  ui::Button extract_;
  ui::Button cargo_;
  ui::Button back_;
  ButtonFocus focus_;
  AnswerSettle settle_;
  gfx::Point pointer_{};
  // The frame's E or L that may act, found by the update; the first E or L
  // action of the frame takes it, so the other one pressed acts not.
  std::optional<gfx::Key> frame_key_;
  // The frame has an E or L that acts: its clicks do nothing.
  bool clicks_yield_ = false;
};

// A key's hint, "[key]" at 13 px, centred in the 44 px strip at the right end
// of `rect`; dim for a cancelling key.
void draw_key_hint(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& rect, std::string_view key,
                   bool dim);

}  // namespace ferrow::screens
