/*
 * Gives gallery pages one shared item icon sheet, built on first use, and a scripted way to move a
 * screen forward a frame at a time with input such as pointer_at makes.
 */
#include "gallery_support.hpp"

#include <optional>
#include <vector>

#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "page_style.hpp"

namespace ferrow::tools {
namespace {


}  // namespace

const render::icons::ItemIconSheet* gallery_icon_sheet() {
  static const std::optional<render::icons::ItemIconSheet> sheet = [] {
    auto built = render::icons::build_item_icon_sheet();
    return built.ok() ? std::optional(std::move(built).value()) : std::nullopt;
  }();
  return sheet ? &*sheet : nullptr;
}

void step_screen(ui::Screen& screen, gfx::TextInput input, gfx::Point size, double& now) {
  std::vector<ui::UiAction> actions;
  // The clock moves before the input is stamped, so the first update already sees a time one frame
  // past the caller's starting value.
  now += kFrameTime;
  input.screen_w = size.x;
  input.screen_h = size.y;
  input.time = now;
  ui::ScreenContext ctx{.actions = actions, .text = &input};
  (void)screen.update(ctx, kFrameTimeF);
}

gfx::TextInput pointer_at(gfx::Point at) {
  gfx::TextInput input;
  input.pointer_x = at.x;
  input.pointer_y = at.y;
  return input;
}

}  // namespace ferrow::tools
