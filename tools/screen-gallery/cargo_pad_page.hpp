#pragma once

#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// The cargo pad over a dark background, driven through a few scripted frames
// so that pointer-dependent states show: "loading", "empty-pod", "loaded"
// (the default), "full", "over-weight" (the pointer on the refused LAUNCH
// CARGO, with its tooltip) and "dragging" (the pistol carried over the pod).
bool draw_cargo_pad_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture);

}  // namespace ferrow::tools
