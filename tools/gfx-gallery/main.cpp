// ferrow-gfx-gallery: one picture of everything the drawing layer draws, to look at.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/gfx/window_icon.hpp"

namespace ferrow::tools {
namespace {

using gfx::Canvas;
using gfx::Color;
using gfx::Font;
using gfx::Point;
using gfx::Rect;

constexpr Color kLabel{0.784f, 0.784f, 0.831f, 1.0f};
constexpr Color kAccent{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kPanel{0.059f, 0.059f, 0.098f, 1.0f};
constexpr float kCell = 200.0f;

constexpr const char* kKitVertex = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
varying lowp vec2 uv;
uniform mat4 Model;
uniform mat4 Projection;
void main() {
    gl_Position = Projection * Model * vec4(position, 1);
    uv = texcoord;
}
)";

// The mask's red and green weigh the fabric and plate colours. A pixel is opaque as soon as its
// four channels sum to at least 1/255, so the mask needs no alpha of its own; blue counts for that
// but adds no colour. Wear darkens evenly: 0.5 multiplies the colour by 0.775.
constexpr const char* kKitFragment = R"(#version 100
precision mediump float;
varying lowp vec2 uv;
uniform sampler2D Texture;
uniform vec3 fabric_color;
uniform vec3 plate_color;
uniform float wear;
void main() {
    vec4 mask = texture2D(Texture, uv);
    vec3 clean = fabric_color * mask.r + plate_color * mask.g;
    float alpha = step(0.5 / 255.0, mask.r + mask.g + mask.b + mask.a);
    gl_FragColor = vec4(clean * mix(1.0, 0.55, wear), alpha);
}
)";

// Everything the gallery keeps between frames.
struct Gallery {
  gfx::Texture checker;
  gfx::Texture mask;
  gfx::Material kit;
  gfx::RenderTarget target;
};

// Pixels are packed with red in the lowest byte and alpha in the highest, so 0xFF402010 is red
// 0x10, green 0x20, blue 0x40 and opaque.
gfx::Image checker_image() {
  gfx::Image image = gfx::Image::blank(8, 8);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 8; ++x) {
      // Halving the coordinates makes squares of 2 x 2 pixels: (1, 1) gives 0 + 0, dark; (2, 1)
      // gives 1 + 0, light.
      const bool dark = ((x / 2) + (y / 2)) % 2 == 0;
      image.set_pixel(x, y, dark ? 0xFF402010U : 0xFF40C0F0U);
    }
  }
  image.set_pixel(0, 0, 0xFF0000FFU);  // a red corner shows orientation
  return image;
}

gfx::Image mask_image() {
  // A figure: red channel body, green channel plate band.
  gfx::Image image = gfx::Image::blank(16, 16);
  for (std::uint32_t y = 2; y < 15; ++y) {
    // Both colours have alpha 0; the kit shader takes opacity from the sum of the channels, so the
    // figure still shows. The band is rows 6 to 8 of a figure that spans rows 2 to 14.
    for (std::uint32_t x = 4; x < 12; ++x)
      image.set_pixel(x, y, (y >= 6 && y < 9) ? 0x0000FF00U : 0x000000FFU);
  }
  return image;
}

// Creates everything first and checks once, so the results are dereferenced only when all four
// succeeded. A failure ends the process with 1; a failed material prints its own message, the
// others a general one.
Gallery make_gallery(Canvas& canvas) {
  Gallery g;
  const gfx::Image checker = checker_image();
  const gfx::Image mask = mask_image();
  auto checker_texture = canvas.create_texture(checker.width, checker.height, checker.rgba);
  auto mask_texture = canvas.create_texture(mask.width, mask.height, mask.rgba);
  // The names and kinds must agree with the uniforms in kKitFragment and with the set_uniform
  // calls in draw_material.
  gfx::MaterialDesc desc{kKitVertex,
                         kKitFragment,
                         gfx::ShaderDialect::GlslEs100,
                         {{"fabric_color", gfx::UniformKind::Vec3},
                          {"plate_color", gfx::UniformKind::Vec3},
                          {"wear", gfx::UniformKind::Float}},
                         {}};
  auto kit = canvas.create_material(desc);
  auto target = canvas.create_render_target(96, 64);
  if (!checker_texture.ok() || !mask_texture.ok() || !kit.ok() || !target.ok()) {
    std::fprintf(stderr, "gallery set-up failed: %s\n",
                 !kit.ok() ? kit.error().message().c_str() : "texture or target");
    std::exit(1);
  }
  g.checker = *checker_texture;
  g.mask = *mask_texture;
  g.kit = *kit;
  g.target = *target;
  return g;
}

void caption(Canvas& canvas, float x, float y, const std::string& text) {
  canvas.draw_text(text, {x + 8, y + 20}, Font::ui(), 14, kLabel);
}

void draw_shapes(Canvas& canvas, float x, float y, double time) {
  caption(canvas, x, y, "shapes");
  canvas.draw_rect({x + 10, y + 32, 60, 40}, {0.8f, 0.2f, 0.2f, 1});
  canvas.draw_rect_outline({x + 80, y + 32, 60, 40}, 3, {0.314f, 0.863f, 0.392f, 1});
  canvas.draw_rect({x + 30, y + 52, 80, 30}, {0.2f, 0.4f, 1.0f, 0.5f});  // half transparent over both
  // sin keeps the swing within -10..10, so the line's right end moves between y + 90 and y + 110.
  const float swing = static_cast<float>(std::sin(time)) * 10.0f;
  canvas.draw_line({x + 10, y + 100}, {x + 180, y + 100 + swing}, 4, kAccent);
  canvas.draw_triangle({x + 20, y + 180}, {x + 90, y + 180}, {x + 55, y + 120}, {1, 0.8f, 0, 1});
  canvas.draw_triangle({x + 110, y + 120}, {x + 180, y + 120}, {x + 145, y + 180}, {1, 0.647f, 0, 0.7f});
}

void draw_circles(Canvas& canvas, float x, float y, double time) {
  caption(canvas, x, y, "polygon, ring, arc");
  canvas.draw_polygon({x + 50, y + 80}, 20, 30, 0, {0, 0.89f, 0.19f, 1});
  canvas.draw_polygon({x + 140, y + 80}, 6, 30, static_cast<float>(time * 30.0), {0.6f, 0.55f, 0.3f, 1});
  canvas.draw_ring({x + 50, y + 150}, 30, 30, 2, gfx::kWhite);
  canvas.draw_arc({x + 140, y + 150}, 30, 8, 0, 90, 4, {0, 1, 1, 1});
  canvas.draw_arc({x + 140, y + 150}, 30, 8, 180, 90, 4, {0, 1, 1, 1});
}

void draw_textures(Canvas& canvas, const Gallery& g, float x, float y, double time) {
  caption(canvas, x, y, "texture");
  canvas.draw_texture(g.checker, {x + 10, y + 32, 64, 64});
  canvas.draw_texture(g.checker, {x + 90, y + 32, 64, 64}, {.flip_x = true});
  canvas.draw_texture(g.checker, {x + 10, y + 110, 64, 64}, {.tint = {1, 0.5f, 0.5f, 1}, .flip_y = true});
  // A 4 x 4 source out of the 8 x 8 checker enlarges one quarter, the one with the red corner.
  canvas.draw_texture(g.checker, {x + 90, y + 110, 64, 64},
                      {.source = Rect{0, 0, 4, 4}, .rotation = static_cast<float>(time)});
}

void draw_material(Canvas& canvas, const Gallery& g, float x, float y) {
  caption(canvas, x, y, "material (ES 1.00)");
  // Uniforms are set before each figure, so each draw has its own wear. The default material must
  // come back at the end, or the panels drawn after this one would go through the kit shader.
  canvas.use_material(g.kit);
  const std::array<float, 3> wear = {0.0f, 0.5f, 1.0f};
  for (std::size_t i = 0; i < wear.size(); ++i) {
    canvas.set_uniform(g.kit, "fabric_color", gfx::Vec3{0.2f, 0.5f, 0.9f});
    canvas.set_uniform(g.kit, "plate_color", gfx::Vec3{0.9f, 0.8f, 0.2f});
    canvas.set_uniform(g.kit, "wear", wear[i]);
    // The figures stand 60 apart and are 56 wide. The mask is symmetric (columns 4 to 11 of 16),
    // so the flipped middle one should differ from its neighbours in wear alone.
    canvas.draw_texture(g.mask, {x + 10 + static_cast<float>(i) * 60, y + 40, 56, 56}, {.flip_x = i == 1});
  }
  canvas.use_default_material();
}

void draw_target(Canvas& canvas, const Gallery& g, float x, float y) {
  caption(canvas, x, y, "render target");
  // Until end_target, coordinates are those of the 96 x 64 target, not the window's. The target
  // has to be ended before its texture is drawn below.
  canvas.begin_target(g.target);
  canvas.clear({0.1f, 0.1f, 0.18f, 1});
  canvas.draw_rect({0, 0, 24, 16}, {1, 0, 0, 1});  // top-left corner
  canvas.draw_text("RT", {30, 40}, Font::ui(), 24, gfx::kWhite);
  canvas.end_target();
  canvas.draw_texture(g.target.texture(), {x + 10, y + 32, 96, 64});
  canvas.draw_texture(g.target.texture(), {x + 10, y + 104, 180, 80});
}

void draw_text(Canvas& canvas, float x, float y) {
  caption(canvas, x, y, "text, measured box");
  const std::array<std::uint16_t, 3> sizes = {16, 24, 32};
  float baseline = y + 60;
  for (const std::uint16_t size : sizes) {
    const std::string text = "Vexholm " + std::to_string(size);
    const gfx::TextMetrics m = canvas.measure_text(text, Font::ui(), size);
    // offset_y is the height of the text above the baseline, so subtracting it gives the top of
    // the box.
    canvas.draw_rect_outline({x + 10, baseline - m.offset_y, m.width, m.height}, 1, {1, 0, 1, 0.6f});
    canvas.draw_text(text, {x + 10, baseline}, Font::ui(), size, gfx::kWhite);
    // Steps of size + 14 put the baselines at y + 60, y + 90 and y + 128, and the built-in font's
    // line at y + 174, inside the panel.
    baseline += static_cast<float>(size) + 14.0f;
  }
  canvas.draw_text("Built-in: Quit? 42", {x + 10, baseline}, Font::builtin(), 20, {1, 0.8f, 0, 1});
}

void draw_frame(Canvas& canvas, const Gallery& g, double time) {
  canvas.clear(gfx::kBlack);
  const float w = canvas.surface_size().x;
  canvas.draw_rect({0, 0, w, 28}, kPanel);
  canvas.draw_text("Ferrow drawing layer gallery", {10, 20}, Font::ui(), 16, kAccent);
  const float top = 40.0f;
  for (int i = 0; i < 6; ++i) {
    // Three columns and two rows, 210 apart: i = 4 is column 1 of row 1, at x 220 and y 250. The
    // draw calls below repeat these positions by hand and must move with them.
    const float cx = 10.0f + static_cast<float>(i % 3) * (kCell + 10.0f);
    const float cy = top + static_cast<float>(i / 3) * (kCell + 10.0f);
    canvas.draw_rect({cx, cy, kCell, kCell}, kPanel);
    canvas.draw_rect_outline({cx, cy, kCell, kCell}, 2, {0.235f, 0.353f, 0.627f, 1});
  }
  draw_shapes(canvas, 10, top, time);
  draw_circles(canvas, 220, top, time);
  draw_textures(canvas, g, 430, top, time);
  draw_material(canvas, g, 10, top + kCell + 10);
  draw_target(canvas, g, 220, top + kCell + 10);
  draw_text(canvas, 430, top + kCell + 10);
  // Read before the line that shows it, so that line's own text is not in the count.
  const gfx::DrawStats stats = canvas.stats();
  canvas.draw_text("draw calls so far: " + std::to_string(stats.draw_calls), {10, top + 2 * kCell + 40},
                   Font::ui(), 14, kLabel);
}

// A coroutine that suspends once per frame and owns the gallery meanwhile. It keeps references to
// its arguments across suspensions, so they must outlive it; screenshot and status live in main
// until run_window has returned.
gfx::Task<void> run(gfx::Window& window, const std::optional<std::string>& screenshot, int& status) {
  const Gallery gallery = make_gallery(window.canvas());
  while (true) {
    draw_frame(window.canvas(), gallery, window.input().time());
    if (screenshot) {
      // The pixels are read right after drawing and before any next_frame, and the coroutine then
      // ends, so the picture is of the first frame.
      auto image = window.read_pixels();
      if (!image.ok()) {
        std::fprintf(stderr, "%s\n", image.error().message().c_str());
        status = 1;
        co_return;
      }
      const auto written = gfx::write_png_file(*screenshot, *image);
      if (!written.ok()) {
        std::fprintf(stderr, "%s\n", written.error().message().c_str());
        status = 1;
      } else {
        std::printf("Wrote %s (%ux%u)\n", screenshot->c_str(), image->width, image->height);
      }
      co_return;
    }
    if (window.input().key_pressed(gfx::Key::Escape)) co_return;
    co_await window.next_frame();
  }
}

}  // namespace
}  // namespace ferrow::tools

int main(int argc, char** argv) {
  ferrow::cli::Parser app{"Draws every primitive of the Ferrow drawing layer"};
  std::optional<std::string> screenshot;
  app.add_option("--screenshot", screenshot, "Write the first frame to this PNG file and exit");
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;

  ferrow::gfx::WindowConfig config;
  config.title = "Ferrow gfx gallery";
  config.width = 640;
  config.height = 480;
  config.icons = ferrow::gfx::window_icons();
  // The coroutine returns no value, so a failed screenshot reaches the exit code through this
  // variable.
  int status = 0;
  ferrow::gfx::run_window(
      config, [&](ferrow::gfx::Window& window) { return ferrow::tools::run(window, screenshot, status); });
  return status;
}
