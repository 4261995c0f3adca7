#pragma once

#include <array>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/material.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::render {

// The shader that colours the kit masks of the character sheet: red picks the fabric
// colour, green the plate, blue the accent and alpha the face; wear mixes toward the
// worn colour and darkens. Made once at start-up and shared.
class KitMaterial {
 public:
  // Compiles the material; the error carries the compiler's or linker's log.
  [[nodiscard]] static Result<KitMaterial> create(gfx::Canvas& canvas);

  // Sets the six uniforms for the draws that follow (the material must be active), by
  // the slots looked up when the material was made.
  void set_colors(gfx::Canvas& canvas, gfx::Vec3 fabric, gfx::Vec3 plate, gfx::Vec3 accent, gfx::Vec3 face,
                  gfx::Vec3 worn_shift, float wear) const;

  [[nodiscard]] const gfx::Material& material() const { return material_; }

 private:
  // fabric, plate, accent, face, worn shift, wear
  using Slots = std::array<gfx::UniformSlot, 6>;

  KitMaterial(gfx::Material material, Slots slots) : material_(std::move(material)), slots_(slots) {}

  gfx::Material material_;
  Slots slots_;
};

}  // namespace ferrow::render
