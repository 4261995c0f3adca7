#pragma once

#include "ferrow/gfx/types.hpp"

// What the gallery's pages share: the frame they step by and the colours of a
// page that draws widgets on its own.
namespace ferrow::tools {

// One 60 Hz frame, in seconds.
inline constexpr double kFrameTime = 1.0 / 60.0;
// The same frame for updates that take seconds as a float.
inline constexpr float kFrameTimeF = static_cast<float>(kFrameTime);
static_assert(kFrameTimeF == 1.0f / 60.0f);

// Behind a page of widgets, and the captions beside them.
inline constexpr gfx::Color kPageBackground{0.08f, 0.09f, 0.12f, 1.0f};
inline constexpr gfx::Color kCaption{0.784f, 0.784f, 0.831f, 1.0f};

}  // namespace ferrow::tools
