#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/text_boxes.hpp"

#include "glyph_atlas.hpp"

namespace ferrow::gfx {

// Shared by a canvas and the GL objects it made: GL names are deleted only while the
// canvas (and so its context) lives.
struct GlContextToken {};

// The OpenGL 3.3 core implementation of Canvas. Every call must come from the thread
// whose context is current, with that context current.
class GlCanvas final : public Canvas, public TextBoxCanvas {
 public:
  static Result<std::unique_ptr<GlCanvas>> create();
  ~GlCanvas() override;
  GlCanvas(const GlCanvas&) = delete;
  GlCanvas& operator=(const GlCanvas&) = delete;

  // The window's logical size and its drawable size in physical pixels.
  void set_window_size(Point logical, PixelSize drawable);
  void reset_stats() { stats_ = {}; }
  // Reads the current surface back (after a flush), rows top first, in physical pixels.
  [[nodiscard]] Result<Image> read_pixels();
  [[nodiscard]] Result<Image> read_target(const RenderTarget& target);

  Point surface_size() const override;
  void clear(Color color) override;
  void draw_rect(const Rect& rect, Color color) override;
  void draw_rect_outline(const Rect& rect, float thickness, Color color) override;
  void draw_line(Point a, Point b, float thickness, Color color) override;
  void draw_triangle(Point a, Point b, Point c, Color color) override;
  void draw_polygon(Point center, std::uint32_t sides, float radius, float rotation_degrees,
                    Color color) override;
  void draw_arc(Point center, float radius, std::uint32_t segments, float start_degrees, float sweep_degrees,
                float thickness, Color color) override;
  Result<Texture> create_texture(std::uint32_t width, std::uint32_t height,
                                 std::span<const std::uint8_t> rgba) override;
  Status update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) override;
  void draw_texture(const Texture& texture, const Rect& dest, const TextureDraw& options) override;
  void draw_text(std::string_view text, Point baseline, const Font& font, std::uint16_t size,
                 Color color) override;
  TextMetrics measure_text(std::string_view text, const Font& font, std::uint16_t size) override;
  Result<Material> create_material(const MaterialDesc& desc) override;
  void use_material(const Material& material) override;
  void use_default_material() override;
  bool set_uniform(const Material& material, std::string_view name, float value) override;
  bool set_uniform(const Material& material, std::string_view name, Vec3 value) override;
  bool set_uniform(const Material& material, UniformSlot slot, float value) override;
  bool set_uniform(const Material& material, UniformSlot slot, Vec3 value) override;
  Result<RenderTarget> create_render_target(std::uint32_t width, std::uint32_t height) override;
  void begin_target(const RenderTarget& target) override;
  void end_target() override;
  void flush() override;
  DrawStats stats() const override { return stats_; }
  TextBoxes& text_boxes() override { return text_boxes_; }

 protected:
  void note_region(const Region& region) override { text_boxes_.region_begun(region.kind); }
  void note_region_end() override { text_boxes_.region_ended(); }

 private:
  struct Vertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
  };
  struct Program {
    GLuint name = 0;
    GLint model = -1;
    GLint projection = -1;
    GLint texture = -1;
  };
  // The texture a batch samples: a GL name and the id that batching compares.
  struct BatchTexture {
    GLuint name = 0;
    std::uint64_t id = 0;
    float width = 1.0f;
    float height = 1.0f;
    friend bool operator==(const BatchTexture&, const BatchTexture&) = default;
  };

  GlCanvas() = default;
  Status init();

  // Makes room for a mesh of `vertices` and `indices` sampling `texture`, flushing first
  // when the texture or material changes or the batch is full; returns the first index.
  std::uint16_t reserve(const BatchTexture& texture, std::size_t vertices, std::size_t indices);
  void push_vertex(float x, float y, float u, float v, const std::array<std::uint8_t, 4>& color);
  void push_quad(const std::array<Point, 4>& corners, const std::array<Point, 4>& uvs,
                 const std::array<std::uint8_t, 4>& color, const BatchTexture& texture);
  void push_solid_quad(const std::array<Point, 4>& corners, Color color);
  [[nodiscard]] BatchTexture white_texture();
  [[nodiscard]] BatchTexture atlas_texture(std::uint32_t page);
  [[nodiscard]] static BatchTexture batch_texture_of(const Texture& texture);
  void upload_atlas();
  void apply_surface();
  [[nodiscard]] std::array<float, 16> projection() const;
  void bind_program_state(const Program& program, const MaterialResource* material);
  // Copies `bytes` into the stream buffer bound at `target`, returning the offset used.
  static std::size_t stream(GLenum target, std::size_t capacity, std::size_t& used, std::size_t align,
                            const void* data, std::size_t bytes);

  std::shared_ptr<GlContextToken> token_ = std::make_shared<GlContextToken>();
  TextBoxes text_boxes_;
  Program default_program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint ibo_ = 0;
  // Batches stream into these buffers back to back; when one is full it is orphaned
  // and refilled from the start, so the driver never has to wait or reallocate.
  std::size_t vbo_used_ = 0;
  std::size_t ibo_used_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<std::uint16_t> indices_;
  BatchTexture batch_texture_;
  Material material_;  // invalid: the default material
  std::unique_ptr<GlyphAtlas> atlas_;
  std::vector<Texture> atlas_pages_;
  Point window_logical_{1.0f, 1.0f};
  PixelSize window_drawable_{1, 1};
  RenderTarget target_;
  DrawStats stats_;
};

}  // namespace ferrow::gfx
