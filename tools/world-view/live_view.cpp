/*
 * Runs the live view as a coroutine: it builds the renderers, opens the link, then repeats input,
 * probe steps, screen update and drawing once per window frame. The probe's session slot is the
 * shared source of snapshot, map, entities and player position, while the game screen keeps state
 * such as the explored cells. Interactive runs advance by measured time in fixed steps, and
 * screenshot runs advance exactly one step per frame. Failures before the loop return at once;
 * every exit from the loop stops the probe and then disconnects.
 */
#include "live_view.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/tools/join_probe.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "live_controls.hpp"

namespace ferrow::tools {
namespace {

// The client's fixed step: one input per step, as the server applies them.
constexpr float kStepSeconds = 1.0f / 60.0f;
// Steps one frame may catch up on after a stall.
constexpr int kMaxStepsPerFrame = 4;
// Longest time one frame may count for; it bounds both the backlog of steps and the dt given to
// the screen.
constexpr float kMaxFrameSeconds = 0.25f;

// Everything drawn with, made once the window is open.
struct LiveRenderers {
  render::SheetTextures sheets;
  render::KitMaterial kit;
  render::EntityRenderer entities;
  render::ParticleRenderer particles;
  // Empty until a map has arrived, because the renderer is made from the map's seed.
  std::optional<render::MapRenderer> map;
  std::uint64_t map_seed = 0;
};

// The order matters: the painted sheet is uploaded first because load_sheet_textures takes its
// texture. The first step that fails returns its error and no renderers are made.
Result<LiveRenderers> make_renderers(gfx::Canvas& canvas) {
  const render::world_sheet::WorldSpriteSheet painted_sheet = render::world_sheet::paint_world_sprite_sheet();
  std::optional<gfx::Texture> painted_slot;
  FERROW_TRY_ASSIGN(gfx::Texture painted, render::world_sheet::upload_world_sprite_sheet(
                                              canvas, painted_slot, painted_sheet.pixels));
  FERROW_TRY_ASSIGN(render::SheetTextures sheets, render::load_sheet_textures(canvas, painted));
  FERROW_TRY_ASSIGN(render::KitMaterial kit, render::KitMaterial::create(canvas));
  return LiveRenderers{std::move(sheets),
                       std::move(kit),
                       render::EntityRenderer::create(canvas, gfx::Font::ui()),
                       render::ParticleRenderer::create(render::build_sprite_registry()),
                       std::nullopt,
                       0};
}

// The map renderer of the map's seed, made anew when the seed changes.
render::MapRenderer& map_renderer_for(LiveRenderers& renderers, const MapData& map) {
  // The empty check comes first, so a first map whose seed is 0 still gets a renderer although
  // map_seed also starts at 0.
  if (!renderers.map || renderers.map_seed != map.seed) {
    renderers.map = render::MapRenderer::create(map.seed, renderers.sheets, renderers.kit);
    renderers.map_seed = map.seed;
  }
  return *renderers.map;
}

// The camera on the local player (drawn position first, then the predicted one, then
// the server's), filling the window.
render::WorldCamera live_camera(session::SessionSlot& slot, const proto::WorldSnapshot* snapshot, float zoom,
                                gfx::Point viewport) {
  render::WorldCamera camera;
  std::optional<Vec2> at = slot.local_render_position();
  if (!at && slot.view() != nullptr) at = slot.view()->local_predicted_position();
  if (!at && snapshot != nullptr) at = snapshot->local_player.position;
  // Before any position is known, the camera keeps its default focus.
  if (at) {
    camera.focus_x = at->x;
    camera.focus_y = at->y;
  }
  camera.viewport_w = viewport.x;
  camera.viewport_h = viewport.y;
  camera.zoom = zoom;
  return camera;
}

Vec2 held_direction(const gfx::InputState& input) {
  return movement_from_keys(input.key_down(gfx::Key::W), input.key_down(gfx::Key::A),
                            input.key_down(gfx::Key::S), input.key_down(gfx::Key::D));
}

// A string_view need not end in a null character, so its length is passed to printf. `status` is
// only ever set to 1, so a later success can't hide a failure.
void report(std::string_view message, int& status) {
  std::fprintf(stderr, "ferrow-world-view: %.*s\n", static_cast<int>(message.size()), message.data());
  status = 1;
}

}  // namespace

// The parameters are references that the coroutine uses after each suspension, so the caller must
// keep the window, options and status alive until the task finishes.
gfx::Task<void> run_live(gfx::Window& window, const LiveViewOptions& options, int& status) {
  gfx::Canvas& canvas = window.canvas();
  // Made before connecting, so that the work of painting and loading textures does not hold up a
  // session that is already receiving.
  Result<LiveRenderers> made = make_renderers(canvas);
  if (!made.ok()) {
    report(made.error().message(), status);
    co_return;
  }
  LiveRenderers& renderers = made.value();
  // The link opens only now, with the session right behind it: the server starts
  // sending at once, and the link keeps only the newest messages for a session that
  // is not reading yet.
  Result<LiveLink> connected = connect_live(options.address, options.token, options.connect_limit);
  if (!connected.ok()) {
    report(connected.error().message(), status);
    co_return;
  }
  // Declared before the probe, so it is destroyed after it; the probe is built on this link's
  // runtime and transport.
  LiveLink& link = connected.value();
  ProbeScript still;
  still.move_frames = 0;
  JoinProbe probe(*link.runtime, link.transport, still);
  session::SessionSlot& slot = probe.slot();
  std::unique_ptr<game::GameScreen> screen = game::GameScreen::create();
  ui::UiRenderer ui;
  std::vector<ui::UiAction> actions;
  const gfx::TextInput no_text;  // the view's keys are its own; the screen gets none
  const bool screenshot = options.screenshot.has_value();
  const auto join_deadline = std::chrono::steady_clock::now() + options.join_limit;
  float zoom = options.zoom;
  // Frame time not yet spent on steps, carried over between frames.
  float unstepped = 0.0f;
  // Counts frames drawn with both a snapshot and a map. It decides when the screenshot is due, and
  // the join deadline stops applying once it leaves 0.
  std::uint64_t joined_frames = 0;

  while (true) {
    const gfx::InputState& input = window.input();
    // A screenshot run steps once a frame so its picture does not depend on the speed of the machine.
    const float dt = screenshot ? kStepSeconds : std::clamp(input.frame_time(), 0.0f, kMaxFrameSeconds);
    if (screenshot) {
      // A zero direction, so keys held during a screenshot run can't move the player.
      probe.frame(kStepSeconds, Vec2{});
    } else {
      zoom = zoom_after_wheel(zoom, input.wheel());
      unstepped += dt;
      // Turns uneven frame times into whole steps. At 144 frames a second the first two frames run
      // no step and the third runs one; at 30 a frame runs about two.
      for (int i = 0; i < kMaxStepsPerFrame && unstepped >= kStepSeconds; ++i) {
        probe.frame(kStepSeconds, held_direction(input));
        unstepped -= kStepSeconds;
      }
      // Drops backlog beyond one step, so a stall doesn't lead to a long burst of catching up. A
      // 0.25 s frame holds 15 steps: four run, and of the remaining eleven only one is kept.
      unstepped = std::min(unstepped, kStepSeconds);
    }

    // These shared pointers hold the data for the whole frame, since the contexts below take raw
    // pointers from them and the slot may move on to newer data.
    const std::shared_ptr<const proto::WorldSnapshot> snapshot = slot.current_snapshot();
    const std::shared_ptr<const MapData> map = slot.map_data();
    const std::shared_ptr<const session::WorldEntityStore> entities = slot.world_entities();
    const render::WorldCamera camera = live_camera(slot, snapshot.get(), zoom, canvas.surface_size());
    // Stays null until the world is joined; the screen is still drawn then, without a map
    // renderer.
    render::MapRenderer* map_renderer = nullptr;
    if (snapshot && map) {
      map_renderer = &map_renderer_for(renderers, *map);
      ui::ScreenContext ctx{.actions = actions, .text = &no_text};
      ctx.session = slot.view();
      ctx.snapshot = snapshot.get();
      ctx.world_entities = entities.get();
      ctx.camera = &camera;
      ctx.dt = dt;
      (void)screen->update(ctx, dt);
      // Nothing here carries out the screen's actions, so they are discarded before the next
      // update.
      actions.clear();
      ++joined_frames;
    }

    // Filled after the update, so drawing sees the explored cells as this frame left them.
    ui::RenderState render;
    render.snapshot = snapshot;
    render.map = map;
    render.camera = camera;
    render.tile_map = slot.tile_map();
    render.local_render_position = slot.local_render_position();
    render.explored_cells = &screen->explored_cells();
    ui.set_screen_size(canvas.surface_size());
    ui::DrawContext draw = ui::draw_context_from(canvas, render, dt);
    draw.ui = &ui;
    draw.entity_renderer = &renderers.entities;
    draw.particle_renderer = &renderers.particles;
    draw.map_renderer = map_renderer;
    draw.session_view = slot.view();
    draw.world_entities = entities.get();
    canvas.clear(gfx::kBlack);
    screen->draw(draw);
    screen->draw_foreground(draw);

    // Comes after drawing and before the next frame, so the pixels read belong to the counted
    // frame: with 90, the 90th joined one. A failed write also ends the loop, with status 1.
    if (screenshot && joined_frames >= options.frames) {
      if (const Status written = write_screenshot(window, *options.screenshot); !written.ok()) {
        report(written.error().message(), status);
      }
      break;
    }
    if (!screenshot && input.key_pressed(gfx::Key::Escape)) break;
    // Tested after the screenshot, so a picture due in this same frame is still written. In an
    // interactive run a closed link is a normal end and leaves the status alone.
    if (probe.link_closed()) {
      if (screenshot) report("the link closed before the screenshot", status);
      break;
    }
    // Limits only the wait for the first joined frame; later gaps in the data don't trigger it.
    if (joined_frames == 0 && std::chrono::steady_clock::now() > join_deadline) {
      report(fmt::format("no joined world within {} s: {}", options.join_limit.count(),
                         format_status(probe.status())),
             status);
      break;
    }
    co_await window.next_frame();
  }
  // The probe stops first because it works over the transport that is disconnected next.
  probe.stop();
  link.transport->disconnect();
}

}  // namespace ferrow::tools
