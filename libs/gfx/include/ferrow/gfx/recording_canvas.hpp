/*
 * Turns canvas calls into a list of plain value records instead of pixels. Draw calls and material
 * changes append to one command list in call order, so what applied to a given draw is found by
 * reading the list from the start up to it. Region notes go into a second list whose entries hold
 * positions in the first, which is why the two must be cleared together. Fonts, textures and
 * materials appear in the records by id, not as handles.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/text_boxes.hpp"

namespace ferrow::gfx {

// A canvas without a GPU: it keeps every call as a record, so screens and renderers
// can be tested for what they draw. Text is measured with the real font.
class RecordingCanvas final : public Canvas, public TextBoxCanvas {
 public:
  struct Clear {
    Color color;

    // Compares member by member with no tolerance for floats, as do the records below: an expected
    // value must be computed the same way as the drawn one, or a difference in the last bit makes
    // them unequal.
    friend bool operator==(const Clear&, const Clear&) = default;
  };
  struct FillRect {
    Rect rect;
    Color color;

    friend bool operator==(const FillRect&, const FillRect&) = default;
  };
  struct RectOutline {
    Rect rect;
    float thickness;
    Color color;

    friend bool operator==(const RectOutline&, const RectOutline&) = default;
  };
  struct Line {
    Point a, b;
    float thickness;
    Color color;

    friend bool operator==(const Line&, const Line&) = default;
  };
  struct Triangle {
    Point a, b, c;
    Color color;

    friend bool operator==(const Triangle&, const Triangle&) = default;
  };
  struct Polygon {
    Point center;
    std::uint32_t sides;
    float radius;
    float rotation_degrees;
    Color color;

    friend bool operator==(const Polygon&, const Polygon&) = default;
  };
  struct Arc {
    Point center;
    float radius;
    std::uint32_t segments;
    float start_degrees;
    float sweep_degrees;
    float thickness;
    Color color;

    friend bool operator==(const Arc&, const Arc&) = default;
  };
  struct TextureQuad {
    std::uint64_t texture_id;
    Rect dest;
    TextureDraw options;

    friend bool operator==(const TextureQuad&, const TextureQuad&) = default;
  };
  struct Text {
    // Owns its characters: draw_text receives a view, whose buffer may be gone by the time the
    // record is read.
    std::string text;
    Point baseline;
    std::uint64_t font_id;
    std::uint16_t size;
    Color color;

    friend bool operator==(const Text&, const Text&) = default;
  };
  struct UseMaterial {
    std::uint64_t material_id;  // 0: the default material

    friend bool operator==(const UseMaterial&, const UseMaterial&) = default;
  };
  struct SetUniform {
    std::uint64_t material_id;
    std::string name;
    // Equality covers the kind held as well as the number, so a float 1 does not equal a Vec3 of
    // ones.
    UniformValue value;

    friend bool operator==(const SetUniform&, const SetUniform&) = default;
  };
  struct BeginTarget {
    std::uint64_t texture_id;

    friend bool operator==(const BeginTarget&, const BeginTarget&) = default;
  };
  struct EndTarget {
    // Has no members, so any two are equal; only the place in the command list tells them apart.
    friend bool operator==(const EndTarget&, const EndTarget&) = default;
  };

  using Command = std::variant<Clear, FillRect, RectOutline, Line, Triangle, Polygon, Arc, TextureQuad, Text,
                               UseMaterial, SetUniform, BeginTarget, EndTarget>;

  // A region note, kept beside the commands: it applies from the command at
  // `before` on (the number of commands recorded when it was made). A note
  // without `region` ends the innermost open region.
  struct RegionMark {
    // With three commands recorded, a new note gets 3 and applies from commands()[3], the fourth.
    // It equals commands().size() when nothing was drawn after the note, so check it before using
    // it as an index.
    std::size_t before = 0;
    std::optional<Region> region;
  };

  explicit RecordingCanvas(Point surface = {1280.0f, 720.0f}) : window_(surface) {}

  // A reference to the live list: a later draw may move its elements, so don't keep pointers into
  // it while still drawing. all() returns copies instead.
  [[nodiscard]] const std::vector<Command>& commands() const { return commands_; }
  [[nodiscard]] const std::vector<RegionMark>& region_marks() const { return regions_; }
  // Empties both lists, since a mark left behind would point past the new commands. The window
  // size, target and text boxes stay as they are. Call it with no region open, or the later end
  // note will have no beginning in the list.
  void clear_commands() {
    commands_.clear();
    regions_.clear();
  }
  // The commands of one kind, in call order.
  template <class T>
  [[nodiscard]] std::vector<T> all() const {
    std::vector<T> out;
    for (const auto& c : commands_) {
      // get_if gives null for a command of another kind, which is how those are passed over. T has
      // to be one of the Command alternatives, or this does not compile.
      if (const auto* t = std::get_if<T>(&c)) out.push_back(*t);
    }
    return out;
  }
  void set_window_size(Point size) { window_ = size; }

  Point surface_size() const override;
  // Appends a record like the other draws and keeps the earlier ones; clear_commands is what
  // empties the list.
  void clear(Color color) override { commands_.emplace_back(Clear{color}); }
  void draw_rect(const Rect& rect, Color color) override { commands_.emplace_back(FillRect{rect, color}); }
  void draw_rect_outline(const Rect& rect, float thickness, Color color) override {
    commands_.emplace_back(RectOutline{rect, thickness, color});
  }
  void draw_line(Point a, Point b, float thickness, Color color) override {
    commands_.emplace_back(Line{a, b, thickness, color});
  }
  void draw_triangle(Point a, Point b, Point c, Color color) override {
    commands_.emplace_back(Triangle{a, b, c, color});
  }
  void draw_polygon(Point center, std::uint32_t sides, float radius, float rotation_degrees,
                    Color color) override {
    commands_.emplace_back(Polygon{center, sides, radius, rotation_degrees, color});
  }
  void draw_arc(Point center, float radius, std::uint32_t segments, float start_degrees, float sweep_degrees,
                float thickness, Color color) override {
    commands_.emplace_back(Arc{center, radius, segments, start_degrees, sweep_degrees, thickness, color});
  }
  Result<Texture> create_texture(std::uint32_t width, std::uint32_t height,
                                 std::span<const std::uint8_t> rgba) override;
  Status update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) override;
  void draw_texture(const Texture& texture, const Rect& dest, const TextureDraw& options) override {
    // Keeps just the id, so the record neither holds the pixels nor keeps the texture alive.
    commands_.emplace_back(TextureQuad{texture.id(), dest, options});
  }
  void draw_text(std::string_view text, Point baseline, const Font& font, std::uint16_t size,
                 Color color) override;
  TextMetrics measure_text(std::string_view text, const Font& font, std::uint16_t size) override {
    // The gfx:: is needed: the bare name would find this member first and call itself without end.
    return gfx::measure_text(text, font, size);
  }
  Result<Material> create_material(const MaterialDesc& desc) override;
  // An empty handle has id 0, so using one leaves the same record as use_default_material.
  void use_material(const Material& material) override { commands_.emplace_back(UseMaterial{material.id()}); }
  void use_default_material() override { commands_.emplace_back(UseMaterial{0}); }
  bool set_uniform(const Material& material, std::string_view name, float value) override;
  bool set_uniform(const Material& material, std::string_view name, Vec3 value) override;
  bool set_uniform(const Material& material, UniformSlot slot, float value) override;
  bool set_uniform(const Material& material, UniformSlot slot, Vec3 value) override;
  Result<RenderTarget> create_render_target(std::uint32_t width, std::uint32_t height) override;
  void begin_target(const RenderTarget& target) override;
  void end_target() override;
  void flush() override {}
  // Default values whatever was drawn; count the entries of commands() instead.
  DrawStats stats() const override { return {}; }
  TextBoxes& text_boxes() override { return text_boxes_; }

 protected:
  void note_region(const Region& region) override {
    // Takes the count before the next draw is added, so that draw is the first one inside the
    // region. Notes made with no draw between them share a count, and their order in this list
    // tells which came first.
    regions_.push_back({commands_.size(), region});
    text_boxes_.region_begun(region.kind);
  }
  void note_region_end() override {
    regions_.push_back({commands_.size(), std::nullopt});
    text_boxes_.region_ended();
  }

 private:
  bool record_uniform(const Material& material, UniformSlot slot, UniformValue value);

  std::vector<Command> commands_;
  std::vector<RegionMark> regions_;
  Point window_;
  RenderTarget target_;
  TextBoxes text_boxes_;
};

}  // namespace ferrow::gfx
