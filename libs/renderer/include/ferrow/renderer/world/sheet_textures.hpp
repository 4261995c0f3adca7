#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/texture.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::render {

// The eight sprite textures in slot order, made once at start-up and shared (as
// handles) by every map renderer.
struct SheetTextures {
  std::array<gfx::Texture, kSheetSlotCount> textures;

  [[nodiscard]] const gfx::Texture& operator[](SheetSlot slot) const {
    return textures[static_cast<std::size_t>(slot)];
  }
};

// The PNG bytes embedded in the program for a sheet; empty for the painted sheet.
[[nodiscard]] std::span<const std::uint8_t> embedded_sheet_bytes(SheetSlot slot);

// Decodes one sheet image and uploads it. The image must have the slot's size. Fails
// with "Failed to load spritesheet" and the decoder's (or the size check's) error.
[[nodiscard]] Result<gfx::Texture> load_sheet_texture(gfx::Canvas& canvas, std::span<const std::uint8_t> bytes,
                                                      SheetSlot slot);

// Loads the seven embedded sheets in slot order and puts `painted` into its slot.
[[nodiscard]] Result<SheetTextures> load_sheet_textures(gfx::Canvas& canvas, const gfx::Texture& painted);

}  // namespace ferrow::render
