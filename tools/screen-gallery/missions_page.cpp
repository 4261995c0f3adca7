/*
 * Draws one still frame of the missions screen, or of a reward section alone, from test fixtures
 * over a dark background. draw_missions_page settles the state first: "reward-wrap" goes to
 * draw_reward_wrap, which places the section and the pointer itself, while the other accepted
 * states build a screen, update it once and then draw it. A refused state returns false before
 * anything is drawn.
 */
#include "missions_page.hpp"

#include <optional>
#include <vector>

#include "ferrow/gfx/font.hpp"
#include "ferrow/screens/mission_ui.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "gallery_support.hpp"
#include "page_style.hpp"

namespace ferrow::tools {
namespace {

constexpr gfx::Color kMissionsBackground = gfx::Color::from_rgba8(12, 14, 20);

// Nine rewards of every kind, wrapping in a section 300 px wide: three rows
// of three, a name of two lines among them.
std::vector<proto::Reward> wrapping_rewards() {
  return {test::item_reward({{ItemKindTag::AmmoLightKinetic, 30}}),
          test::item_reward({{ItemKindTag::Scrap, 5}, {ItemKindTag::AlloyPlating, 2}}),
          test::blueprint_reward("Viper Frame"),
          test::item_reward({{ItemKindTag::MechanicalParts, 1}}),
          test::map_reward("Abandoned Factory"),
          test::item_reward({{ItemKindTag::PowerCell, 3}}),
          test::item_reward({{ItemKindTag::AlloyPlating, 1}}),
          test::item_reward({{ItemKindTag::AmmoMediumKinetic, 60}}),
          test::item_reward({{ItemKindTag::Scrap, 12}})};
}

bool draw_reward_wrap(gfx::Canvas& canvas, gfx::Point size) {
  constexpr float kWidth = 300.0f;
  // The section starts 310 px from the right edge and is 300 px wide, which leaves 10 px beside
  // it: in a window 1280 wide it spans 970 to 1270.
  constexpr float kRight = 310.0f;
  constexpr float kBottom = 290.0f;  // the section's three rows of names of two lines, and a margin
  const float x = size.x - kRight;
  const float y = size.y - kBottom;
  const std::vector<proto::Reward> rewards = wrapping_rewards();
  const gfx::Font font = gfx::Font::ui();
  // The last tile's place comes from the layout functions, with the same rewards, origin and width
  // as the draw below, so the pointer stays on it when the font or the list changes. The index
  // size() - 1 needs a list that is not empty.
  const gfx::Point last = screens::reward_tile_origin(rewards.size() - 1, rewards.size(), x, y, kWidth,
                                                      screens::reward_row_pitch(font, rewards, kWidth));
  const screens::RewardDrawContext ctx{.canvas = canvas,
                                       .font = font,
                                       .icon_sheet = gallery_icon_sheet(),
                                       .screen = size,
                                       .pointer = {last.x + 20.0f, last.y + 20.0f}};
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kMissionsBackground);
  (void)screens::draw_mission_rewards(ctx, "On Completion", rewards, x, y, kWidth, 1.0f);
  return true;
}

}  // namespace

bool draw_missions_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  const std::string_view state = fixture.empty() ? std::string_view("scrolled") : fixture;
  if (state == "reward-wrap") return draw_reward_wrap(canvas, size);
  auto screen = test::missions_fixture(state);
  // These names are refused even when missions_fixture builds a screen for them.
  if (screen == nullptr || state == "empty" || state.starts_with("missions-")) return false;
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kMissionsBackground);
  // The update needs somewhere to put its actions; nothing reads them afterwards.
  std::vector<ui::UiAction> actions;
  gfx::TextInput input;
  input.screen_w = size.x;
  input.screen_h = size.y;
  // Outside the window, so that nothing is hovered.
  input.pointer_x = -1.0f;
  input.pointer_y = -1.0f;
  ui::ScreenContext ctx{.actions = actions, .text = &input};
  // The tracker follows its first mission.
  if (state == "tracker" && screen->selected_entry() != nullptr)
    ctx.settings_value = static_cast<std::uint8_t>(screen->selected_entry()->mission_id);
  (void)screen->update(ctx, kFrameTimeF);
  // Made new on every call, so no render state passes from one frame to the next.
  ui::RenderState render;
  ui::DrawContext draw = ui::draw_context_from(canvas, render, kFrameTimeF);
  // The sheet has to be set before the screen draws with this context.
  draw.icon_sheet = gallery_icon_sheet();
  screen->draw(draw);
  return true;
}

}  // namespace ferrow::tools
