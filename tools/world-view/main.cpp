// ferrow-world-view: draws an ASCII map through the world renderer, as the game screen
// layers it, so a person (or a test reading the screenshot) can look at it.
//
//   ferrow-world-view --map FILE --at X,Y [--zoom Z] [--size WxH] [--explored all|none]
//                     [--screenshot OUT.png]
//
// The cells seen from X,Y (and the walls around them) are lit fully; the rest of the map
// is explored (dim) or unexplored (dark). Without --screenshot the window stays open
// until it is closed or Escape is pressed.

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"

#include "map_view.hpp"

namespace ferrow::tools {
namespace {

// A frame time long enough that light reaches its target at once (the screenshot
// shows the steady picture).
constexpr float kSettledFrameTime = 0.1f;
constexpr std::uint32_t kMaxSide = 4096;

Result<gfx::Point> parse_pair(const std::string& text, char separator) {
  std::istringstream in(text);
  float a = 0.0f;
  float b = 0.0f;
  char sep = 0;
  if (!(in >> a >> sep >> b) || sep != separator || !in.eof()) {
    return fail(fmt::format("expected two numbers separated by '{}': '{}'", separator, text));
  }
  return gfx::Point{a, b};
}

struct Arguments {
  std::string map;
  std::string at;
  float zoom = 1.0f;
  std::string size = "1280x720";
  std::string explored = "all";
  std::optional<std::string> screenshot;
};

Status write_screenshot(gfx::Window& window, const std::string& path) {
  auto image = window.read_pixels();
  if (!image.ok()) return fail(image.error().message());
  FERROW_TRY(gfx::write_png_file(path, *image));
  std::printf("Wrote %s (%ux%u)\n", path.c_str(), image->width, image->height);
  return {};
}

gfx::Task<void> run(gfx::Window& window, MapView& view, const MapViewOptions& options,
                    const std::optional<std::string>& screenshot, int& status) {
  gfx::Canvas& canvas = window.canvas();
  auto sheets = render::load_sheet_textures(canvas, gfx::Texture{});
  auto kit = render::KitMaterial::create(canvas);
  if (!sheets.ok() || !kit.ok()) {
    std::fprintf(stderr, "%s\n", (!sheets.ok() ? sheets.error() : kit.error()).message().c_str());
    status = 1;
    co_return;
  }
  render::MapRenderer renderer = render::MapRenderer::create(view.map.seed, sheets.value(), kit.value());
  while (true) {
    const render::WorldCamera camera = map_view_camera(options, canvas.surface_size());
    const float frame_time = screenshot ? kSettledFrameTime : window.input().frame_time();
    draw_map_view(canvas, renderer, view, camera, frame_time);
    if (screenshot) {
      if (const Status written = write_screenshot(window, *screenshot); !written.ok()) {
        std::fprintf(stderr, "%s\n", written.error().message().c_str());
        status = 1;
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
  using namespace ferrow;
  CLI::App app{"Draws an ASCII map through the Ferrow world renderer"};
  tools::Arguments args;
  app.add_option("--map", args.map, "ASCII map file")->required();
  app.add_option("--at", args.at, "Viewer position X,Y in cells (the view centre)")->required();
  app.add_option("--zoom", args.zoom, "Zoom divisor (2 shows twice as much)")->check(CLI::PositiveNumber);
  app.add_option("--size", args.size, "Window size WxH");
  app.add_option("--explored", args.explored, "Cells out of sight: all explored or none")
      ->check(CLI::IsMember({"all", "none"}));
  app.add_option("--screenshot", args.screenshot, "Write the first frame to this PNG file and exit");
  CLI11_PARSE(app, argc, argv);

  const auto at = tools::parse_pair(args.at, ',');
  const auto size = tools::parse_pair(args.size, 'x');
  if (!at.ok() || !size.ok()) {
    std::fprintf(stderr, "%s\n", (!at.ok() ? at.error() : size.error()).message().c_str());
    return 2;
  }
  if (!(size->x >= 1.0f && size->y >= 1.0f && size->x <= tools::kMaxSide && size->y <= tools::kMaxSide)) {
    std::fprintf(stderr, "--size must be between 1x1 and %ux%u\n", tools::kMaxSide, tools::kMaxSide);
    return 2;
  }
  auto map = tools::load_ascii_map(args.map);
  if (!map.ok()) {
    std::fprintf(stderr, "%s\n", map.error().message().c_str());
    return 2;
  }
  const tools::MapViewOptions options{at->x, at->y, args.zoom, args.explored == "all"};
  tools::MapView view = tools::make_map_view(std::move(map).value(), options);

  gfx::WindowConfig config;
  config.title = "Ferrow world view";
  config.width = static_cast<std::uint32_t>(size->x);
  config.height = static_cast<std::uint32_t>(size->y);
  config.resizable = false;
  int status = 0;
  gfx::run_window(config, [&](gfx::Window& window) {
    return tools::run(window, view, options, args.screenshot, status);
  });
  return status;
}
