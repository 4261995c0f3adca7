/*
 * Makes the sheet's texture on first use and stores it in the sheet, so later calls return it
 * whichever canvas they pass. A failure stores nothing, and the next call tries again.
 */
#include "ferrow/renderer/icons/icon_texture.hpp"
#include <utility>

namespace ferrow::render::icons {

Result<gfx::Texture> icon_texture(const ItemIconSheet& sheet, gfx::Canvas& canvas) {
  if (sheet.texture.has_value()) return *sheet.texture;
  auto made = canvas.create_texture(sheet.width, sheet.height, sheet.pixels);
  if (!made.ok()) return fail(std::move(made).error().context("Failed to make the item icon texture"));
  sheet.texture = *made;
  return std::move(made).value();
}

}  // namespace ferrow::render::icons
