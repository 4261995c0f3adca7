#pragma once

#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// The dialogs over a station panel, drawn into `canvas` at the logical size
// `size`: "" the crafting failure notice over the bench's "READY TO CRAFT",
// "long-message" a notice too wide for one line, "confirm" the kick question
// with its veil. False for another fixture.
bool draw_dialogs_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture);

}  // namespace ferrow::tools
