#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/press_rules.hpp"
#include "ferrow/ui/screen.hpp"

// The root screen of a player who has not finished the intro: two deployment
// cards, the guided training zone or a match straight away. It queues one
// action for the game loop and sends nothing itself. Escape and the panel's
// close box go back to the sign-in screen (signing out).
namespace ferrow::screens {

// One deployment card's fixed texts and colour.
struct DeploymentCard {
  std::string_view title;
  std::string_view tag_line;
  std::array<std::string_view, 3> bullets;
  std::string_view button_label;
  std::optional<std::string_view> badge;
  gfx::Color accent;
};

// Where the panel and its two cards lie this frame.
struct TutorialChoiceLayout {
  ui::PanelLayout panel;
  std::array<gfx::Rect, 2> cards;
  std::array<gfx::Rect, 2> buttons;
};

class TutorialChoiceScreen final : public ui::Screen {
 public:
  static constexpr float kDesignWidth = 700.0f;
  static constexpr float kDesignHeight = 450.0f;
  static constexpr std::uint8_t kStandard = 0;
  static constexpr std::uint8_t kAccelerated = 1;

  TutorialChoiceScreen(std::optional<std::string> access_token, std::string display_name,
                       std::string router_url, bool is_guest);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::TutorialChoice; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return true; }

  // Acts on the selected card: queues at most one action in the screen's life.
  void confirm(ui::ScreenContext& ctx);
  // Back to the sign-in screen, unless a card was already chosen.
  void go_back(ui::ScreenContext& ctx);
  // Draws one card at `rect` with scale `s`.
  static void draw_card(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& rect, bool selected,
                        const DeploymentCard& card, float s);

  // The layout for a window of `screen` logical size.
  [[nodiscard]] static TutorialChoiceLayout layout(gfx::Point screen);
  [[nodiscard]] static const std::array<DeploymentCard, 2>& cards();

  [[nodiscard]] std::uint8_t selected() const { return selected_; }

 private:
  std::string display_name_;
  std::string router_url_;
  std::optional<std::string> access_token_;
  std::uint8_t selected_ = kStandard;
  ui::HoverPick hover_;
  bool is_guest_ = false;
  bool chosen_ = false;  // an action was queued
};

}  // namespace ferrow::screens
