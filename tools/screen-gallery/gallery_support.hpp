#pragma once

#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

// Helpers the gallery pages share: the painted item sheet and a way to run a
// screen's update with scripted input before a page draws it.
namespace ferrow::tools {

// The item sheet, painted once per run; null when it cannot be painted.
[[nodiscard]] const render::icons::ItemIconSheet* gallery_icon_sheet();

// Runs one update of `screen` with `input`, its screen size and a clock that
// advances one 60 Hz frame per call.
void step_screen(ui::Screen& screen, gfx::TextInput input, gfx::Point size, double& now);

// Input with the pointer at `at` and nothing pressed.
[[nodiscard]] gfx::TextInput pointer_at(gfx::Point at);

}  // namespace ferrow::tools
