#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/screens/button_focus.hpp"
#include "ferrow/screens/recap_view.hpp"
#include "ferrow/session/recaps.hpp"
#include "ferrow/ui/screen.hpp"

// The recap after an extraction: time and kills, the extracted loot by
// value, DOCK POD WITH SHIP to dismiss it, and for a guest SAVE PROGRESS,
// which opens the account upgrade form above it. The recap follows the
// account: once the guest account is secured, SAVE PROGRESS is gone and the
// recap says the account is secured. For a guest Left and Right (or Tab)
// move the highlight between the two buttons, which starts on DOCK POD WITH
// SHIP, and Enter confirms it; Space and Escape dock. Up and Down scroll the
// extracted loot.
namespace ferrow::screens {

class ExtractionSuccessScreen final : public ui::Screen {
 public:
  // The items are ordered and the kill lines chosen here, once.
  ExtractionSuccessScreen(const session::ExtractionRecap& recap, bool is_guest);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::ExtractionSuccess; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  // Once the recap has appeared, Enter confirms the highlighted button
  // (DOCK POD WITH SHIP unless the keys or the pointer moved on); Space and
  // Escape dismiss the recap.
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return true; }

  // The buttons for a screen of `screen` logical size; SAVE PROGRESS only for a guest.
  [[nodiscard]] gfx::Rect dock_rect(gfx::Point screen) const;
  [[nodiscard]] std::optional<gfx::Rect> save_rect(gfx::Point screen) const;
  [[nodiscard]] const RecapItemList& items() const { return items_; }
  [[nodiscard]] bool secured() const { return secured_; }
  // A guest's key hint, with the highlight on DOCK POD WITH SHIP or on SAVE PROGRESS.
  static constexpr std::string_view kGuestHint = "[SPACE] to continue  |  [RIGHT] [ENTER] Save your progress!";
  static constexpr std::string_view kGuestHintOnSave = "[SPACE] to continue  |  [ENTER] Save your progress!";
  // The button Enter confirms: 0 DOCK POD WITH SHIP, 1 SAVE PROGRESS.
  [[nodiscard]] std::optional<std::size_t> highlighted() const { return focus_.index(); }

 private:
  [[nodiscard]] std::array<ui::Button*, 2> button_list() { return {&dock_button_, &save_button_}; }
  void draw_statistics(gfx::Canvas& canvas, const gfx::Font& font, float x, float cy) const;

  std::vector<RecapKill> top_kills_;
  std::string total_kills_;
  std::string time_in_match_;
  RecapItemList items_;
  RecapFade fade_;
  // The buttons' places and highlight; drawn as recap buttons.
  ui::Button dock_button_;
  ui::Button save_button_;
  ButtonFocus focus_;
  bool is_guest_ = false;
  // A frame's context has shown the account as a guest's; a later one that
  // does not has seen it secured.
  bool guest_seen_ = false;
  bool secured_ = false;
};

}  // namespace ferrow::screens
