// ferrow-world-view: draws an ASCII map through the world renderer, as the game screen
// layers it, so a person (or a test reading the screenshot) can look at it.
//
//   ferrow-world-view --map FILE --at X,Y [--zoom Z] [--size WxH] [--explored all|none]
//                     [--overlays fixture] [--screenshot OUT.png]
//   ferrow-world-view --props all [--size WxH] [--screenshot OUT.png]
//   ferrow-world-view --particles fixture [--size WxH] [--screenshot OUT.png]
//   ferrow-world-view --map FILE --at X,Y [--zoom Z] [--size WxH] --minimap [--screenshot OUT.png]
//   ferrow-world-view --backdrop [--size WxH] [--screenshot OUT.png]
//   ferrow-world-view --server-addr ADDR --token T [--zoom Z] [--size WxH]
//                     [--frames N --screenshot OUT.png]
//
// --server-addr joins the game server at ADDR with token T the way the client does and
// draws the game screen every frame: WASD walks the player, the wheel zooms. With
// --screenshot it writes the N-th frame after the join (90 unless --frames says) and
// exits; without, it runs until the window closes, Escape is pressed or the link ends.
//
// --minimap shows the map's minimap with the player at X,Y and Z as the minimap zoom;
// --backdrop shows the space backdrop.
//
// The cells seen from X,Y (and the walls around them) are lit fully; the rest of the map
// is explored (dim) or unexplored (dark). --overlays fixture draws a fixed set of bars,
// mines, telegraphs, thrown items and projectiles over the map (laid out around 16,7 of
// the outpost map) at full light. --props all draws every prop kind at every facing on
// a grid fitted to the window; --particles fixture a fixed particle scene (laid out for
// 640x384). Without --screenshot the window stays open until it is closed or Escape is
// pressed.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/minimap.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/renderer/world/planet/renderer.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"

#include "live_view.hpp"
#include "map_view.hpp"
#include "overlay_fixture.hpp"
#include "particle_fixture.hpp"
#include "prop_grid.hpp"

namespace ferrow::tools {
namespace {

// A frame time long enough that light reaches its target at once (the screenshot
// shows the steady picture).
constexpr float kSettledFrameTime = 0.1f;
constexpr std::uint32_t kMaxSide = 4096;
constexpr gfx::Color kPropBackdrop{0.12f, 0.12f, 0.14f, 1.0f};

enum class Mode { Map, Props, Particles, Live };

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
  std::string overlays;
  std::string props;
  std::string particles;
  std::optional<std::string> screenshot;
  bool backdrop = false;
  bool minimap = false;
  std::string server_addr;
  std::string token;
  std::uint64_t frames = LiveViewOptions{}.frames;
};

void report(const Error& error, int& status) {
  std::fprintf(stderr, "%s\n", error.message().c_str());
  status = 1;
}

// Writes the frame when a screenshot was asked for; true when the run should end.
bool finish_frame(gfx::Window& window, const std::optional<std::string>& screenshot, int& status) {
  if (screenshot) {
    if (const Status written = write_screenshot(window, *screenshot); !written.ok()) {
      report(written.error(), status);
    }
    return true;
  }
  return window.input().key_pressed(gfx::Key::Escape);
}

// The map, with the overlay fixture over it when asked for, at full light.
gfx::Task<void> run_map(gfx::Window& window, MapView& view, const MapViewOptions& options, bool overlays,
                        const std::optional<std::string>& screenshot, int& status) {
  gfx::Canvas& canvas = window.canvas();
  auto sheets = render::load_sheet_textures(canvas, gfx::Texture{});
  auto kit = render::KitMaterial::create(canvas);
  if (!sheets.ok() || !kit.ok()) {
    report(!sheets.ok() ? sheets.error() : kit.error(), status);
    co_return;
  }
  render::MapRenderer renderer = render::MapRenderer::create(view.map.seed, sheets.value(), kit.value());
  render::EntityRenderer entities = render::EntityRenderer::create(canvas, gfx::Font::ui());
  const render::SpriteRegistry registry = render::build_sprite_registry();
  const render::scenes::OverlayFixture fixture = render::scenes::overlay_fixture();
  const std::vector<float> full_light(static_cast<std::size_t>(view.map.width * view.map.height), 1.0f);
  LightField light;
  light.static_light = full_light;
  light.static_width = view.map.width;
  while (true) {
    const render::WorldCamera camera = map_view_camera(options, canvas.surface_size());
    const float frame_time = screenshot ? kSettledFrameTime : window.input().frame_time();
    draw_map_view(canvas, renderer, view, camera, frame_time);
    if (overlays) {
      render::scenes::draw_overlay_fixture(canvas, entities, fixture, view.map, light, camera, sheets.value(),
                                           registry);
    }
    if (finish_frame(window, screenshot, status)) co_return;
    co_await window.next_frame();
  }
}

// Every prop kind at every facing, the slots as large as the window allows.
gfx::Task<void> run_props(gfx::Window& window, const std::optional<std::string>& screenshot, int& status) {
  gfx::Canvas& canvas = window.canvas();
  const render::world_sheet::WorldSpriteSheet sheet = render::world_sheet::paint_world_sprite_sheet();
  std::optional<gfx::Texture> slot;
  auto painted = render::world_sheet::upload_world_sprite_sheet(canvas, slot, sheet.pixels);
  if (!painted.ok()) {
    report(painted.error(), status);
    co_return;
  }
  while (true) {
    const gfx::Point size = canvas.surface_size();
    const float side = std::floor(std::min(size.x / static_cast<float>(render::prop_grid::kGridColumns),
                                           size.y / static_cast<float>(render::prop_grid::kGridRows)));
    canvas.clear(kPropBackdrop);
    render::prop_grid::draw_prop_grid(canvas, painted.value(), side);
    if (finish_frame(window, screenshot, status)) co_return;
    co_await window.next_frame();
  }
}

// The particle fixture, centred on the point it is laid out around.
gfx::Task<void> run_particles(gfx::Window& window, const std::optional<std::string>& screenshot,
                              int& status) {
  gfx::Canvas& canvas = window.canvas();
  auto texture = render::load_sheet_texture(
      canvas, render::embedded_sheet_bytes(render::SheetSlot::Particles), render::SheetSlot::Particles);
  if (!texture.ok()) {
    report(texture.error(), status);
    co_return;
  }
  render::ParticleRenderer renderer = render::ParticleRenderer::create(render::build_sprite_registry());
  const render::scenes::ParticleFixture fixture = render::scenes::particle_fixture();
  while (true) {
    render::WorldCamera camera;
    camera.focus_x = render::scenes::kParticleFocus.x;
    camera.focus_y = render::scenes::kParticleFocus.y;
    camera.viewport_w = canvas.surface_size().x;
    camera.viewport_h = canvas.surface_size().y;
    canvas.clear(gfx::kBlack);
    render::scenes::draw_particle_fixture(canvas, renderer, fixture, camera, texture.value());
    if (finish_frame(window, screenshot, status)) co_return;
    co_await window.next_frame();
  }
}

// Draws `frame` every frame until Escape (or once, for a screenshot).
template <class DrawFrame>
gfx::Task<void> run_picture(gfx::Window& window, const std::optional<std::string>& screenshot, int& status,
                            DrawFrame frame) {
  while (true) {
    const float frame_time = screenshot ? 0.0f : window.input().frame_time();
    frame(window.canvas(), frame_time);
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

gfx::Task<void> run_backdrop(gfx::Window& window, const std::optional<std::string>& screenshot, int& status) {
  render::planet::PlanetRenderer planet =
      render::planet::PlanetRenderer::create(render::planet::PlanetConfig{});
  co_await run_picture(window, screenshot, status, [&planet](gfx::Canvas& canvas, float dt) {
    planet.update(dt);
    const gfx::Point size = canvas.surface_size();
    planet.draw(canvas, size.x, size.y);
  });
}

gfx::Task<void> run_minimap(gfx::Window& window, const MapView& view, const MapViewOptions& options,
                            const std::optional<std::string>& screenshot, int& status) {
  render::MinimapCache cache;
  render::MinimapInput input;
  input.map = &view.map;
  input.explored = &view.explored;
  input.player_position = {options.at_x, options.at_y};
  input.zoom = options.zoom;
  co_await run_picture(window, screenshot, status, [&](gfx::Canvas& canvas, float) {
    canvas.clear(gfx::kBlack);
    render::draw_minimap(canvas, cache, input);
  });
}

}  // namespace
}  // namespace ferrow::tools

int main(int argc, char** argv) {
  using namespace ferrow;
  cli::Parser app{"Draws an ASCII map, the prop grid or particles through the Ferrow world renderer"};
  tools::Arguments args;
  cli::Option map_option =
      app.add_option("--map", args.map, "ASCII map file (needed for a map or --minimap)");
  cli::Option at_option = app.add_option("--at", args.at, "Viewer position X,Y in cells (the view centre)");
  app.add_option("--zoom", args.zoom, "Zoom divisor (2 shows twice as much)").positive();
  app.add_option("--size", args.size, "Window size WxH");
  app.add_option("--explored", args.explored, "Cells out of sight: all explored or none")
      .one_of({"all", "none"});
  cli::Option overlays_option =
      app.add_option("--overlays", args.overlays, "Draw the fixed overlay set over the map")
          .one_of({"fixture"});
  cli::Option props_option =
      app.add_option("--props", args.props, "Draw every prop kind at every facing instead of a map")
          .one_of({"all"});
  cli::Option particles_option =
      app.add_option("--particles", args.particles, "Draw the fixed particle scene instead of a map")
          .one_of({"fixture"});
  props_option.excludes(map_option).excludes(at_option).excludes(overlays_option).excludes(particles_option);
  particles_option.excludes(map_option).excludes(at_option).excludes(overlays_option);
  app.add_option("--screenshot", args.screenshot, "Write the first frame to this PNG file and exit");
  app.add_flag("--backdrop", args.backdrop, "Show the space backdrop instead of a map");
  app.add_flag("--minimap", args.minimap, "Show the map's minimap");
  cli::Option server_option = app.add_option("--server-addr", args.server_addr,
                                             "Join this game server (HOST:PORT) and draw the game screen");
  cli::Option token_option = app.add_option("--token", args.token, "The access token to join with");
  cli::Option frames_option =
      app.add_option("--frames", args.frames, "With --server-addr and --screenshot: frames after the join")
          .positive();
  server_option.needs(token_option)
      .excludes(map_option)
      .excludes(props_option)
      .excludes(particles_option)
      .excludes(overlays_option);
  token_option.needs(server_option);
  frames_option.needs(server_option);
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;

  tools::Mode mode = tools::Mode::Map;
  if (!args.server_addr.empty()) mode = tools::Mode::Live;
  if (!args.props.empty()) mode = tools::Mode::Props;
  if (!args.particles.empty()) mode = tools::Mode::Particles;
  if (mode == tools::Mode::Map && !args.backdrop && (args.map.empty() || args.at.empty())) {
    std::fprintf(
        stderr,
        "--map and --at are required (or --props all, --particles fixture, --backdrop or --server-addr)\n");
    return 2;
  }
  const auto size = tools::parse_pair(args.size, 'x');
  if (!size.ok()) {
    std::fprintf(stderr, "%s\n", size.error().message().c_str());
    return 2;
  }
  if (!(size->x >= 1.0f && size->y >= 1.0f && size->x <= tools::kMaxSide && size->y <= tools::kMaxSide)) {
    std::fprintf(stderr, "--size must be between 1x1 and %ux%u\n", tools::kMaxSide, tools::kMaxSide);
    return 2;
  }
  gfx::WindowConfig config;
  config.title = "Ferrow world view";
  config.width = static_cast<std::uint32_t>(size->x);
  config.height = static_cast<std::uint32_t>(size->y);
  config.resizable = false;
  int status = 0;
  if (mode == tools::Mode::Live) {
    const tools::LiveViewOptions live{.address = args.server_addr,
                                      .token = args.token,
                                      .frames = args.frames,
                                      .screenshot = args.screenshot,
                                      .zoom = args.zoom};
    gfx::run_window(config, [&](gfx::Window& window) { return tools::run_live(window, live, status); });
    return status;
  }
  if (mode == tools::Mode::Props) {
    gfx::run_window(config,
                    [&](gfx::Window& window) { return tools::run_props(window, args.screenshot, status); });
    return status;
  }
  if (mode == tools::Mode::Particles) {
    gfx::run_window(
        config, [&](gfx::Window& window) { return tools::run_particles(window, args.screenshot, status); });
    return status;
  }

  if (args.backdrop) {
    gfx::run_window(
        config, [&](gfx::Window& window) { return tools::run_backdrop(window, args.screenshot, status); });
    return status;
  }
  const auto at = tools::parse_pair(args.at, ',');
  if (!at.ok()) {
    std::fprintf(stderr, "%s\n", at.error().message().c_str());
    return 2;
  }
  auto map = tools::load_ascii_map(args.map);
  if (!map.ok()) {
    std::fprintf(stderr, "%s\n", map.error().message().c_str());
    return 2;
  }
  const tools::MapViewOptions options{at->x, at->y, args.zoom, args.explored == "all"};
  tools::MapView view = tools::make_map_view(std::move(map).value(), options);
  if (args.minimap) {
    gfx::run_window(config, [&](gfx::Window& window) {
      return tools::run_minimap(window, view, options, args.screenshot, status);
    });
    return status;
  }
  const bool overlays = !args.overlays.empty();
  gfx::run_window(config, [&](gfx::Window& window) {
    return tools::run_map(window, view, options, overlays, args.screenshot, status);
  });
  return status;
}
