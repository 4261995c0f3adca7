#pragma once

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/texture.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::render::icons {

// The sheet's texture: made from its pixels (RGBA8, nearest-neighbour filtering) by the first
// call and kept in the sheet, then returned unchanged by every later call. The pixels stay in
// the sheet. When the drawing layer cannot make the texture the slot stays empty, the error is
// returned and the next call tries again. Main thread only, like all drawing.
[[nodiscard]] Result<gfx::Texture> icon_texture(const ItemIconSheet& sheet, gfx::Canvas& canvas);

}  // namespace ferrow::render::icons
