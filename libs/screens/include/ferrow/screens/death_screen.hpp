#pragma once

#include <string>
#include <vector>

#include "ferrow/screens/recap_view.hpp"
#include "ferrow/session/recaps.hpp"
#include "ferrow/ui/screen.hpp"

// The recap after a death in a raid: the match statistics, the items lost by
// value, and ACTIVATE CLONE BAY to dismiss it.
namespace ferrow::screens {

class DeathScreen final : public ui::Screen {
 public:
  // The items are ordered and the kill lines chosen here, once.
  explicit DeathScreen(const session::DeathRecap& recap);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Death; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  // Space, Enter and Escape dismiss the recap once it has appeared; Up and
  // Down scroll its items.
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return true; }

  // The button for a screen of `screen` logical size.
  [[nodiscard]] static gfx::Rect button_rect(gfx::Point screen);
  [[nodiscard]] const RecapItemList& items() const { return items_; }
  [[nodiscard]] bool button_hovered() const { return button_hovered_; }

 private:
  void draw_statistics(gfx::Canvas& canvas, const gfx::Font& font, float x, float cy) const;

  std::string cause_of_death_;
  std::vector<RecapKill> top_kills_;
  std::string enemies_eliminated_;
  std::string items_collected_;
  std::string time_survived_;
  RecapItemList items_;
  RecapFade fade_;
  bool button_hovered_ = false;
};

}  // namespace ferrow::screens
