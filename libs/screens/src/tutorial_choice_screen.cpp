/*
 * Offers two deployment cards side by side and turns the player's choice into one action pushed
 * onto ctx.actions; update() itself asks for no transition. Pointer movement, the navigation axis
 * and the keys all write the same selected_, which confirm() reads and draw() highlights. Clicking
 * a card's button sets selected_ and confirms in one step, while Escape and the panel's close
 * button go through go_back(). Once an action has been pushed, chosen_ makes confirm() and
 * go_back() do nothing. Rectangles are worked out afresh from the screen size on each call, so
 * nothing has to be refreshed after a resize.
 */
#include "ferrow/screens/tutorial_choice_screen.hpp"
#include <utility>

#include <fmt/format.h>

#include "ferrow/shared/log.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::screens {
namespace {

constexpr std::string_view kTutorialLogTarget = "ferrow_client_lib::screen::tutorial_choice_screen";
constexpr std::string_view kTutorialTitle = "CHOOSE YOUR DEPLOYMENT";
constexpr std::string_view kTutorialHint = "Arrow Keys/Tab: Switch | Enter: Confirm | Esc: Sign out";
constexpr gfx::Color kStandardAccent{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kAcceleratedAccent{0.902f, 0.784f, 0.196f, 1.0f};
constexpr gfx::Color kCardSelected{0.102f, 0.102f, 0.180f, 1.0f};
constexpr gfx::Color kCardPlain{0.059f, 0.059f, 0.098f, 1.0f};
constexpr gfx::Color kEdge{0.165f, 0.165f, 0.227f, 1.0f};
constexpr gfx::Color kTutorialGrey{0.471f, 0.471f, 0.565f, 1.0f};
constexpr gfx::Color kBadge{0.314f, 0.863f, 0.392f, 0.8f};
constexpr gfx::Color kTutorialHintColour{0.314f, 0.314f, 0.376f, 1.0f};
constexpr float kButtonAlpha = 0.4f;
constexpr float kTutorialAxisThreshold = 0.5f;

// The order is relied on elsewhere: draw() compares the array index with selected_, and update()
// and handle_clicks() take index 0 as the standard card. Swapping the entries would show one card
// and confirm the other.
const std::array<DeploymentCard, 2> kCards = {
    DeploymentCard{"STANDARD DEPLOYMENT",
                   "Learn the ropes in guided missions",
                   {"Safe PvE environment", "Guided objectives", "Earn starting gear"},
                   "[START TRAINING]",
                   "(Recommended)",
                   kStandardAccent},
    DeploymentCard{"ACCELERATED DEPLOYMENT",
                   "Skip to PvP with basic recipes unlocked",
                   {"All basic recipes unlocked", "Abandoned Settlement access", "Jump straight into a raid"},
                   "[DEPLOY NOW]",
                   std::nullopt,
                   kAcceleratedAccent},
};

// Drawing, layout and the close-button test all build their panel from this one spec, which keeps
// the clickable areas on top of what is drawn.
ui::PanelSpec tutorial_panel_spec() {
  ui::PanelSpec spec;
  spec.title = kTutorialTitle;
  spec.design_width = TutorialChoiceScreen::kDesignWidth;
  spec.design_height = TutorialChoiceScreen::kDesignHeight;
  spec.close_button = true;  // back to the sign-in screen, as Escape
  return spec;
}

// The context may carry no ui, so the stock UI font stands in rather than a null pointer being
// followed.
gfx::Font tutorial_font_of(const ui::DrawContext& ctx) {
  return ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
}

void draw_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, float x, float y,
               float size, gfx::Color colour) {
  canvas.draw_text(text, {x, y}, font, ui::text_pixel_size(size), colour);
}

}  // namespace

TutorialChoiceScreen::TutorialChoiceScreen(std::optional<std::string> access_token, std::string display_name,
                                           std::string router_url, bool is_guest)
    : display_name_(std::move(display_name)),
      router_url_(std::move(router_url)),
      access_token_(std::move(access_token)),
      is_guest_(is_guest) {}

const std::array<DeploymentCard, 2>& TutorialChoiceScreen::cards() {
  return kCards;
}

// Offsets are in design units, multiplied by the panel's scale and added to its corner. With scale
// 1 and the panel at (0, 0), the cards span x 20 to 340 and 360 to 680, both y 80 to 370. The
// panel is laid out with an empty pointer and no press because only its geometry is wanted here.
TutorialChoiceLayout TutorialChoiceScreen::layout(gfx::Point screen) {
  TutorialChoiceLayout out;
  out.panel = ui::layout_panel(tutorial_panel_spec(), screen, {}, false);
  const float s = out.panel.scale;
  const float ox = out.panel.rect.x;
  const float oy = out.panel.rect.y;
  out.cards[0] = {ox + 20.0f * s, oy + 80.0f * s, 320.0f * s, 290.0f * s};
  out.cards[1] = {ox + 360.0f * s, oy + 80.0f * s, 320.0f * s, 290.0f * s};
  for (std::size_t i = 0; i < out.cards.size(); ++i) {
    const gfx::Rect& c = out.cards[i];
    // At scale 1 the first button is at x 40, y 80 + 290 - 50 = 320, 280 wide and 35 high, which
    // leaves 15 units below it inside the card.
    out.buttons[i] = {c.x + 20.0f * s, c.y + c.h - 50.0f * s, c.w - 40.0f * s, 35.0f * s};
  }
  return out;
}

ui::ScreenTransition TutorialChoiceScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  const gfx::TextInput& input = ctx.input();
  const TutorialChoiceLayout l = layout({input.screen_w, input.screen_h});
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  // The pointer picks a card only by moving onto it while the choice is on
  // top, so a pointer resting where a card appeared, or moved while another
  // screen lay over the choice, never overrides the keys.
  if (!ctx.has_focus) {
    hover_.rest_at(pointer);
  } else if (const std::optional<std::size_t> hovered = hover_.moved_onto(pointer, l.cards)) {
    selected_ = *hovered == 0 ? kStandard : kAccelerated;
  }
  return ui::screen_transition::None{};
}

// Acts only on a left press. A press on a card outside its button confirms nothing; hovering may
// already have selected that card in update().
void TutorialChoiceScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  if (!input.left_pressed) return;
  const gfx::Point screen{input.screen_w, input.screen_h};
  const TutorialChoiceLayout l = layout(screen);
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  // The panel is laid out a second time with the real pointer and press, since layout() passes
  // neither and so cannot report a click on the close button.
  if (ui::layout_panel(tutorial_panel_spec(), screen, pointer, true).close_clicked) {
    go_back(ctx);
  } else if (ui::rect_contains(l.buttons[0], pointer)) {
    // The selection has to be set before confirm(), which takes no argument and reads selected_;
    // the highlight may still be on the other card.
    selected_ = kStandard;
    confirm(ctx);
  } else if (ui::rect_contains(l.buttons[1], pointer)) {
    selected_ = kAccelerated;
    confirm(ctx);
  }
}

void TutorialChoiceScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  switch (action.kind) {
    case ui::InputActionKind::Move:
      // Both comparisons are strict, so an axis value from -0.5 to 0.5 inclusive leaves the
      // selection alone, while 0.6 picks the accelerated card. Only the horizontal axis counts.
      if (action.value.x < -kTutorialAxisThreshold) selected_ = kStandard;
      if (action.value.x > kTutorialAxisThreshold) selected_ = kAccelerated;
      break;
    // The arrows move the highlight as the navigation axis does, in the order typed.
    case ui::InputActionKind::KeyLeft: selected_ = kStandard; break;
    case ui::InputActionKind::KeyRight: selected_ = kAccelerated; break;
    // With two cards, Tab is a plain toggle and wraps round.
    case ui::InputActionKind::KeyTab: selected_ = selected_ == kStandard ? kAccelerated : kStandard; break;
    case ui::InputActionKind::KeyEnter:
      // The name passed follows selected_ at this moment, so an arrow or Tab handled just before
      // Enter changes which choice the key is checked against.
      if (ctx.key_aimed_at(action, selected_ == kStandard ? "standard deployment" : "accelerated deployment"))
        confirm(ctx);
      break;
    case ui::InputActionKind::KeyEscape:
      if (ctx.key_aimed_at(action, "log out")) go_back(ctx);
      break;
    default: break;
  }
}

// Needs no access token, so signing out still works when confirm() has refused for want of one.
void TutorialChoiceScreen::go_back(ui::ScreenContext& ctx) {
  if (chosen_) return;
  chosen_ = true;
  ctx.actions.push_back(ui::ui_action::LogOut{});
}

void TutorialChoiceScreen::confirm(ui::ScreenContext& ctx) {
  if (chosen_) return;
  // Returns before chosen_ is set, so a refused confirmation leaves the screen usable and the
  // player can still go back.
  if (!access_token_) {
    FERROW_WARN(kTutorialLogTarget, selected_ == kStandard
                                        ? "TutorialChoiceScreen::choose_standard called in PreAuth state"
                                        : "TutorialChoiceScreen::choose_accelerated called in PreAuth state");
    return;
  }
  // Set before the push so that a second Enter or click, arriving while the screen is still up,
  // cannot queue another action.
  chosen_ = true;
  // The guest state travels as a field when the tutorial is skipped, but selects a separate action
  // type when training starts.
  if (selected_ == kAccelerated) {
    ctx.actions.push_back(ui::ui_action::SkipTutorial{*access_token_, display_name_, router_url_, is_guest_});
  } else if (is_guest_) {
    ctx.actions.push_back(ui::ui_action::StartTrainingGuest{*access_token_, display_name_, router_url_});
  } else {
    ctx.actions.push_back(ui::ui_action::StartTraining{*access_token_, display_name_, router_url_});
  }
}

// Positions and text sizes scale with s, whereas the outline thicknesses of 2 and 1 stay fixed.
void TutorialChoiceScreen::draw_card(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& rect,
                                     bool selected, const DeploymentCard& card, float s) {
  const float x = rect.x;
  const float y = rect.y;
  canvas.draw_rect(rect, selected ? kCardSelected : kCardPlain);
  canvas.draw_rect_outline(rect, 2.0f, selected ? card.accent : kEdge);
  // Drawn after the outline so that the accent stripe lies over the card's left edge.
  if (selected) canvas.draw_rect({x, y, 3.0f * s, rect.h}, card.accent);
  draw_text(canvas, font, card.title, x + 20.0f * s, y + 25.0f * s, 16.0f * s, card.accent);
  draw_text(canvas, font, card.tag_line, x + 20.0f * s, y + 47.0f * s, 12.0f * s, kTutorialGrey);
  for (std::size_t i = 0; i < card.bullets.size(); ++i) {
    // Rows are 20 design units apart: at scale 1 the three bullets sit 77, 97 and 117 below the
    // card's top.
    draw_text(canvas, font, fmt::format("* {}", card.bullets[i]), x + 20.0f * s,
              y + (77.0f + 20.0f * static_cast<float>(i)) * s, 12.0f * s, kTutorialGrey);
  }
  if (card.badge)
    draw_text(canvas, font, *card.badge, x + 20.0f * s, y + rect.h - 70.0f * s, 12.0f * s, kBadge);
  // Repeats the button arithmetic of layout(), whose rectangles handle_clicks() tests. Change both
  // together, or the drawn button and its clickable area drift apart.
  const gfx::Rect button{x + 20.0f * s, y + rect.h - 50.0f * s, rect.w - 40.0f * s, 35.0f * s};
  if (selected) {
    // Works on a copy, so the card's accent keeps its own alpha for the outline.
    gfx::Color fill = card.accent;
    fill.a = kButtonAlpha;
    canvas.draw_rect(button, fill);
    canvas.draw_rect_outline(button, 1.0f, card.accent);
  } else {
    canvas.draw_rect(button, kCardSelected);
    canvas.draw_rect_outline(button, 1.0f, kEdge);
  }
  // The label is measured and drawn at the same converted size, otherwise it would sit off centre.
  // A label 100 wide in a 280 wide button starts 90 from its left edge.
  const std::uint16_t label_size = ui::text_pixel_size(13.0f * s);
  const float label_width = canvas.measure_text(card.button_label, font, label_size).width;
  canvas.draw_text(card.button_label, {button.x + (button.w - label_width) / 2.0f, button.y + 22.0f * s},
                   font, label_size, selected ? gfx::kWhite : kTutorialGrey);
}

void TutorialChoiceScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = tutorial_font_of(ctx);
  const gfx::Point screen = canvas.surface_size();
  // The panel goes down first because the cards and the hint are painted over it. Its scale agrees
  // with layout() as both use the same spec and screen size; pointer hits match too as long as the
  // input reports that same size.
  const ui::PanelLayout panel = ui::draw_panel(canvas, font, tutorial_panel_spec(), screen, {}, false);
  const TutorialChoiceLayout l = layout(screen);
  const float s = panel.scale;
  for (std::size_t i = 0; i < kCards.size(); ++i)
    draw_card(canvas, font, l.cards[i], selected_ == i, kCards[i], s);
  const std::uint16_t hint_size = ui::text_pixel_size(12.0f * s);
  const float hint_width = canvas.measure_text(kTutorialHint, font, hint_size).width;
  canvas.draw_text(
      kTutorialHint,
      {panel.rect.x + (panel.rect.w - hint_width) / 2.0f, panel.rect.y + panel.rect.h - 15.0f * s}, font,
      hint_size, kTutorialHintColour);
}

}  // namespace ferrow::screens
