#pragma once

#include <cstdint>
#include <vector>

#include "ferrow/gfx/image.hpp"

namespace ferrow::gfx {

// The sizes of the client's window icons, in pixels.
inline constexpr std::uint32_t kWindowIconSizes[] = {16, 32, 64};

// Paints the client's window icon at a square size: a red field with a salmon disc, a
// tilted black square over it and dark spikes along the bottom edge. Every pixel is
// opaque.
[[nodiscard]] Image paint_window_icon(std::uint32_t size);

// The icons at every size of kWindowIconSizes.
[[nodiscard]] std::vector<Image> window_icons();

}  // namespace ferrow::gfx
