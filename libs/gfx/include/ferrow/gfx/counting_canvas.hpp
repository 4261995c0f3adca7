#pragma once

#include <cstdint>

#include "ferrow/gfx/canvas.hpp"

namespace ferrow::gfx {

// A canvas without a GPU that only counts what is asked of it: calls by kind, texture
// and material changes. It keeps no records, so a draw allocates nothing; benchmarks
// draw into it. Text is measured with the real font, as RecordingCanvas does.
class CountingCanvas final : public Canvas {
 public:
  struct Counts {
    std::uint64_t clears = 0;
    std::uint64_t shapes = 0;  // rects, outlines, lines, triangles, polygons, arcs
    std::uint64_t texture_draws = 0;
    std::uint64_t texture_changes = 0;  // texture draws whose texture differs from the last one
    std::uint64_t texts = 0;
    std::uint64_t measures = 0;
    std::uint64_t textures_created = 0;
    std::uint64_t texture_updates = 0;
    std::uint64_t materials_created = 0;
    std::uint64_t material_switches = 0;
    std::uint64_t uniforms_set = 0;
    std::uint64_t targets = 0;  // begin_target calls
  };

  explicit CountingCanvas(Point surface = {1280.0f, 720.0f}) : window_(surface) {}

  [[nodiscard]] const Counts& counts() const { return counts_; }
  void reset_counts() {
    counts_ = {};
    last_texture_ = 0;
  }

  Point surface_size() const override;
  void clear(Color) override { ++counts_.clears; }
  void draw_rect(const Rect&, Color) override { ++counts_.shapes; }
  void draw_rect_outline(const Rect&, float, Color) override { ++counts_.shapes; }
  void draw_line(Point, Point, float, Color) override { ++counts_.shapes; }
  void draw_triangle(Point, Point, Point, Color) override { ++counts_.shapes; }
  void draw_polygon(Point, std::uint32_t, float, float, Color) override { ++counts_.shapes; }
  void draw_arc(Point, float, std::uint32_t, float, float, float, Color) override { ++counts_.shapes; }
  Result<Texture> create_texture(std::uint32_t width, std::uint32_t height,
                                 std::span<const std::uint8_t> rgba) override;
  Status update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) override;
  void draw_texture(const Texture& texture, const Rect& dest, const TextureDraw& options) override;
  void draw_text(std::string_view, Point, const Font&, std::uint16_t, Color) override { ++counts_.texts; }
  TextMetrics measure_text(std::string_view text, const Font& font, std::uint16_t size) override;
  Result<Material> create_material(const MaterialDesc& desc) override;
  void use_material(const Material&) override { ++counts_.material_switches; }
  void use_default_material() override { ++counts_.material_switches; }
  bool set_uniform(const Material& material, std::string_view name, float value) override;
  bool set_uniform(const Material& material, std::string_view name, Vec3 value) override;
  bool set_uniform(const Material& material, UniformSlot slot, float value) override;
  bool set_uniform(const Material& material, UniformSlot slot, Vec3 value) override;
  Result<RenderTarget> create_render_target(std::uint32_t width, std::uint32_t height) override;
  void begin_target(const RenderTarget& target) override;
  void end_target() override { target_ = RenderTarget{}; }
  void flush() override {}
  DrawStats stats() const override { return {}; }

 private:
  Counts counts_;
  std::uint64_t last_texture_ = 0;
  Point window_;
  RenderTarget target_;
};

}  // namespace ferrow::gfx
