#pragma once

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

  // Sets the six uniforms for the draws that follow (the material must be active).
  void set_colors(gfx::Canvas& canvas, gfx::Vec3 fabric, gfx::Vec3 plate, gfx::Vec3 accent, gfx::Vec3 face,
                  gfx::Vec3 worn_shift, float wear) const;

  [[nodiscard]] const gfx::Material& material() const { return material_; }

 private:
  explicit KitMaterial(gfx::Material material) : material_(std::move(material)) {}

  gfx::Material material_;
};

}  // namespace ferrow::render
