#pragma once

#include <memory>

#include "ferrow/gfx/font.hpp"

namespace ferrow::gfx {

// The built-in stroke font (printable ASCII, drawn from axis-aligned segments).
[[nodiscard]] std::shared_ptr<const FontFace> make_builtin_face();

}  // namespace ferrow::gfx
