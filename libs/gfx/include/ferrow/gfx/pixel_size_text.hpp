#pragma once

#include <optional>
#include <string_view>

#include "ferrow/gfx/types.hpp"

namespace ferrow::gfx {

// The largest side a size given as text may have.
inline constexpr std::uint32_t kMaxTextSizeSide = 8192;

// A window size written "WxH" (for example "1280x720"): both sides whole,
// above zero and at most kMaxTextSizeSide, nothing after them; none otherwise.
[[nodiscard]] std::optional<PixelSize> parse_pixel_size(std::string_view text);

}  // namespace ferrow::gfx
