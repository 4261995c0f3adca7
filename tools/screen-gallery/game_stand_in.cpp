/*
 * Puts a still game scene beneath an overlay. The HUD stage page fills the normal draw pass, while
 * the notices become toast cards that are aged in the constructor and drawn in the foreground
 * pass. Updates and input change nothing, so repeated draws show the same cards.
 */
#include "game_stand_in.hpp"

#include <optional>
#include <string>

#include "ferrow/gfx/font.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/toast_cards.hpp"

#include "hud_frame_pages.hpp"

namespace ferrow::tools::gallery {
namespace {

// A second into a card's three: slid into place, fully opaque.
constexpr float kSettleStep = 0.1f;
constexpr int kSettleSteps = 10;

class GameStandIn final : public ui::Screen {
 public:
  explicit GameStandIn(const std::vector<StandInNotice>& notices) {
    for (const StandInNotice& notice : notices) {
      std::optional<session::DisplayText> body;
      // An empty notice body leaves the optional unset, so the card has no body at all rather than
      // an empty one.
      if (!notice.body.empty()) body = session::DisplayText(std::string(notice.body));
      cards_.push(notice.kind, session::DisplayText(std::string(notice.title)), body);
    }
    // The cards age only here, because update() leaves them alone: ten steps of 0.1 s bring them
    // to the one second wanted.
    for (int i = 0; i < kSettleSteps; ++i) cards_.update(kSettleStep);
  }

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Game; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& /*ctx*/, float /*dt*/) override {
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) override {}
  void draw(ui::DrawContext& ctx) override { draw_hud_stage_page(ctx.canvas, ctx.canvas.surface_size()); }
  void draw_foreground(ui::DrawContext& ctx) override {
    cards_.draw(ctx.canvas, gfx::Font::ui(), ctx.canvas.surface_size().x, ui::kToastStackTop, ctx.controls,
                ctx.texts);
  }
  [[nodiscard]] bool captures_input() const override { return false; }
  [[nodiscard]] bool is_transparent() const override { return false; }

 private:
  ui::ToastCards cards_;
};

}  // namespace

std::unique_ptr<ui::Screen> make_game_stand_in(const std::vector<StandInNotice>& notices) {
  return std::make_unique<GameStandIn>(notices);
}

}  // namespace ferrow::tools::gallery
