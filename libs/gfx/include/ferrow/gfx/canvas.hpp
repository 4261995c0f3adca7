#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/material.hpp"
#include "ferrow/gfx/region.hpp"
#include "ferrow/gfx/render_target.hpp"
#include "ferrow/gfx/texture.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::gfx {

// Counters of the frame drawn so far (reset by the window at the start of each frame).
struct DrawStats {
  std::uint64_t draw_calls = 0;
  std::uint64_t vertices = 0;
};

// Immediate 2-D drawing in logical pixels, origin top left, y down. Draws land in call
// order and blend with source alpha over what is there. Everything drawn goes to the
// current surface: the window (with the default camera) or, between begin_target and
// end_target, an off-screen target. Screens and renderers draw only through this
// interface, so they can be tested with a recording canvas.
class Canvas {
 public:
  virtual ~Canvas() = default;

  // The logical size of the current surface (the window, or the target being drawn).
  [[nodiscard]] virtual Point surface_size() const = 0;

  // Fills the whole current surface with one colour (no blending).
  virtual void clear(Color color) = 0;

  virtual void draw_rect(const Rect& rect, Color color) = 0;
  // An outline of `thickness` pixels lying inside `rect`.
  virtual void draw_rect_outline(const Rect& rect, float thickness, Color color) = 0;
  // A line of `thickness` pixels centred on the segment from `a` to `b`.
  virtual void draw_line(Point a, Point b, float thickness, Color color) = 0;
  virtual void draw_triangle(Point a, Point b, Point c, Color color) = 0;
  // A filled regular polygon of `sides` corners (at least 3) on a circle of `radius`;
  // the first corner lies at `rotation_degrees` clockwise from +x.
  virtual void draw_polygon(Point center, std::uint32_t sides, float radius, float rotation_degrees,
                            Color color) = 0;
  // An arc of a circle of `radius` from `start_degrees` over `sweep_degrees` (clockwise,
  // y down), as `segments` straight pieces, with a stroke of `thickness` centred on the
  // radius. A sweep of 360 is a ring.
  virtual void draw_arc(Point center, float radius, std::uint32_t segments, float start_degrees,
                        float sweep_degrees, float thickness, Color color) = 0;
  void draw_ring(Point center, float radius, std::uint32_t segments, float thickness, Color color) {
    draw_arc(center, radius, segments, 0.0f, 360.0f, thickness, color);
  }

  // A texture from RGBA8 bytes (rows top first), nearest-neighbour filtering.
  [[nodiscard]] virtual Result<Texture> create_texture(std::uint32_t width, std::uint32_t height,
                                                       std::span<const std::uint8_t> rgba) = 0;
  // Replaces all texels of a texture made by this canvas (same size).
  [[nodiscard]] virtual Status update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) = 0;
  // Draws (part of) a texture into `dest`.
  virtual void draw_texture(const Texture& texture, const Rect& dest, const TextureDraw& options = {}) = 0;

  // Draws UTF-8 text with its baseline starting at `baseline`, at a whole-pixel size.
  virtual void draw_text(std::string_view text, Point baseline, const Font& font, std::uint16_t size,
                         Color color) = 0;
  [[nodiscard]] virtual TextMetrics measure_text(std::string_view text, const Font& font,
                                                 std::uint16_t size) = 0;

  // Compiles a material; the error carries the compiler's or linker's log.
  [[nodiscard]] virtual Result<Material> create_material(const MaterialDesc& desc) = 0;
  // Draws after this use the material (its shaders and blend settings) until another is
  // made active; use_default_material returns to the built-in one.
  virtual void use_material(const Material& material) = 0;
  virtual void use_default_material() = 0;
  // Sets a uniform of the material for the draws that follow; false when the material
  // has no uniform of that name and kind.
  virtual bool set_uniform(const Material& material, std::string_view name, float value) = 0;
  virtual bool set_uniform(const Material& material, std::string_view name, Vec3 value) = 0;
  // The same by a slot the material gave (Material::uniform_slot), without a lookup by
  // name; false when the slot is not the material's or the value is not of its kind.
  virtual bool set_uniform(const Material& material, UniformSlot slot, float value) = 0;
  virtual bool set_uniform(const Material& material, UniformSlot slot, Vec3 value) = 0;

  // An off-screen target of that many pixels, cleared to transparent black.
  [[nodiscard]] virtual Result<RenderTarget> create_render_target(std::uint32_t width,
                                                                  std::uint32_t height) = 0;
  // Draws that follow go into `target`, with a camera that maps its pixels one to one.
  virtual void begin_target(const RenderTarget& target) = 0;
  // Returns to the window with the default screen-pixel camera.
  virtual void end_target() = 0;

  // Sends what is batched to the GPU.
  virtual void flush() = 0;
  [[nodiscard]] virtual DrawStats stats() const = 0;

  // Region notes: what the draws that follow are part of (a panel, a button, a
  // list row...), until the matching end_region. They draw nothing; a canvas
  // that only draws ignores them, a recording canvas keeps them for checks.
  void begin_region(const Region& region) {
    if (controls_ != nullptr && is_control_region(region.kind)) controls_->push_back(region.rect);
    if (boxes_ != nullptr && (region.kind == RegionKind::Panel || region.kind == RegionKind::Dialog)) {
      boxes_->push_back(region.rect);
    }
    note_region(region);
  }
  void end_region() { note_region_end(); }

  // While `sink` is set, the rectangle of every control noted (button, field,
  // tab, list row) is added to it: what is drawn later can keep clear of what
  // the player clicks. Null stops it.
  void collect_controls(std::vector<Rect>* sink) { controls_ = sink; }
  // While `sink` is set, the rectangle of every panel and dialog noted is
  // added to it: the boxes that hide what was drawn under them. Null stops it.
  void collect_boxes(std::vector<Rect>* sink) { boxes_ = sink; }

 protected:
  virtual void note_region(const Region& region) { (void)region; }
  virtual void note_region_end() {}

 private:
  std::vector<Rect>* controls_ = nullptr;
  std::vector<Rect>* boxes_ = nullptr;
};

// Notes a region for the lifetime of the scope.
class RegionScope {
 public:
  RegionScope(Canvas& canvas, const Region& region) : canvas_(canvas) { canvas_.begin_region(region); }
  ~RegionScope() { canvas_.end_region(); }
  RegionScope(const RegionScope&) = delete;
  RegionScope& operator=(const RegionScope&) = delete;

 private:
  Canvas& canvas_;
};

}  // namespace ferrow::gfx
