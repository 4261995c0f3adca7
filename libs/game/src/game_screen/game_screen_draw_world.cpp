/*
 * Opens a world frame by choosing between a loading view, a whole-map view and a live frame, then
 * draws the live frame's lower layers: backdrop, map, base particles and drop shadows. The steps
 * pass data through world_scratch: the cell list comes first, the map draw and the light field
 * read it, and particles and shadows then sample that light. Walls are queued in draw_list instead
 * of being drawn here. The returned WorldFrame points into the snapshot, the map and the scratch,
 * so those must stay in place until the later passes are done. finish_world_frame then gives back
 * the map of visible cells that the light field borrowed.
 */
#include <algorithm>
#include <cmath>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/game/game_screen/world_frame.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/light_map.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/ui/game_screen_api.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "game_screen/cell_rounding.hpp"
#include "game_screen/hover_bob.hpp"

// The opening of the game screen's draw: which kind of frame this is, the backdrop
// and the map, and the values the later world passes share.
namespace ferrow::game {
namespace {

using cell_rounding::tile_index;
using hover_bob::kBobRate;

// The loading view.
constexpr gfx::Color kLoadingBackground{0.039f, 0.039f, 0.059f, 1.0f};
constexpr std::string_view kLoadingText = "Loading...";
constexpr std::uint16_t kLoadingTextSize = 22;

// Lights dimmer than this add no colour to the map.
constexpr float kGlowThreshold = 0.001f;

// Walls of the wall list: a tall wall sorts on its own row, others one row deeper;
// the lower part of a split wall darkens more over another wall.
constexpr float kWallDepthOffset = 1.0f;
constexpr float kLowerShadeOverWall = 0.5f;
constexpr float kLowerShade = 0.6f;
constexpr std::uint8_t kWallLayer = 1;

// Shadows: an enemy of the hovering archetype bobs its shadow.
constexpr std::uint32_t kHoveringShadowArchetype = 5;
constexpr float kBobLift = 0.3f;
// A starting capacity, not a limit: the caster list grows past it when needed.
constexpr std::size_t kShadowCasterRoom = 64;

// Cells are stored row by row, so on a map 10 wide the cell (3, 2) is entry 23. An index past the
// end of the light data reads as full light, 1.0. Only the combined index is tested: an x beyond
// the width would land in the next row, so callers pass cells already clamped to the map.
float static_light_at(const MapData& map, std::uint64_t x, std::uint64_t y) {
  const std::uint64_t index = y * map.width + x;
  return index < map.light.size() ? map.light[static_cast<std::size_t>(index)] : 1.0f;
}

// The cell range the camera sees grown by one cell each way, clamped to the map.
render::CellRange rim_range(const render::WorldCamera& camera, const MapData& map) {
  render::CellRange range = render::map_cell_range(camera, map.width, map.height);
  if (range.empty) return range;
  // The range ends are inclusive, so the last legal column is width - 1. Testing before
  // subtracting keeps a start of 0 at 0; a view of columns 0 to 9 on a map 10 wide therefore stays
  // 0 to 9.
  range.x0 = range.x0 > 0 ? range.x0 - 1 : 0;
  range.y0 = range.y0 > 0 ? range.y0 - 1 : 0;
  range.x1 = std::min(range.x1 + 1, map.width - 1);
  range.y1 = std::min(range.y1 + 1, map.height - 1);
  return range;
}

// The light window covers the cells the camera sees and this many more each way,
// so the bilinear taps of things drawn at the view's edges read it too.
constexpr std::uint64_t kLightWindowRim = 2;

// Copies the light of the cells around the view into the field's window.
void index_view_light(LightField& light, const render::WorldCamera* camera, const MapData& map) {
  // Clearing comes before the early returns, so a frame without a valid camera or without cells in
  // view is left with no window instead of the last frame's.
  clear_light_window(light);
  if (camera == nullptr || !camera->valid()) return;
  const render::CellRange range = render::map_cell_range(*camera, map.width, map.height);
  if (range.empty) return;
  const std::uint64_t x0 = range.x0 > kLightWindowRim ? range.x0 - kLightWindowRim : 0;
  const std::uint64_t y0 = range.y0 > kLightWindowRim ? range.y0 - kLightWindowRim : 0;
  const std::uint64_t x1 = std::min(range.x1 + kLightWindowRim, map.width - 1);
  const std::uint64_t y1 = std::min(range.y1 + kLightWindowRim, map.height - 1);
  // The window takes a start and a size, while the range has inclusive ends, hence the + 1.
  // Columns 5 to 14 in view on a wide map grow to 3 to 16, a window 14 wide.
  index_light_window(light, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Makes `visible` map each cell of the list to its light (a later entry of a cell
// wins). When the list holds, in row order, the cells of the frame before, the
// entries take their new light in place instead of being freed and made again.
void assign_visible_cells(std::unordered_map<TileCoord, float, TileCoordHash>& visible,
                          std::span<const render::VisibleCell> cells) {
  const auto coord = [](const render::VisibleCell& cell) {
    return TileCoord{static_cast<std::uint64_t>(cell.x), static_cast<std::uint64_t>(cell.y)};
  };
  // Equal sizes are needed for the in-place path: with fewer cells than entries, every lookup
  // could succeed and still leave a stale entry in the map.
  if (visible.size() == cells.size()) {
    bool same_cells = true;
    const render::VisibleCell* previous = nullptr;
    for (const render::VisibleCell& cell : cells) {
      // Cells in strict row order name each entry at most once; as many cells as
      // entries, all found, then leave no entry behind.
      const bool in_order =
          previous == nullptr || previous->y < cell.y || (previous->y == cell.y && previous->x < cell.x);
      // A cell out of row order, which includes a repeat of the previous cell, is treated as not
      // found and sends the list to the full rebuild below.
      const auto it = in_order ? visible.find(coord(cell)) : visible.end();
      if (it == visible.end()) {
        same_cells = false;
        break;
      }
      // Entries are changed before the whole list is known to match. That does no harm, because a
      // later mismatch clears the map and fills it again.
      it->second = cell.light;
      previous = &cell;
    }
    if (same_cells) return;
  }
  visible.clear();
  for (const render::VisibleCell& cell : cells) visible.insert_or_assign(coord(cell), cell.light);
}

// The signed level of the viewer's tile; 0 off the map.
float viewer_height(const MapData& map, Vec2 viewer) {
  // A coordinate for which tile_index gives no value counts as index 0, so it takes its level from
  // the edge row or column. The 0 result is for indices at or past the width or height, and that
  // test must stay ahead of the tile lookup.
  const std::uint64_t x = tile_index(viewer.x).value_or(0);
  const std::uint64_t y = tile_index(viewer.y).value_or(0);
  if (x >= map.width || y >= map.height) return 0.0f;
  return static_cast<float>(map.tiles[static_cast<std::size_t>(y * map.width + x)].level);
}

// Only the presence of a sample matters, not its brightness: a point whose sampled light is 0
// still counts as shown.
bool shown(const LightField& light, std::uint8_t mode, Vec2 p) {
  return sample_light(light, mode, p.x, p.y).has_value();
}

}  // namespace

WorldDrawFlags world_draw_flags(const ui::DrawContext& ctx) {
  return WorldDrawFlags{.map_overview = ctx.transition_active,
                        .recap_view = ctx.showing_recap,
                        .hide_local_player = ctx.scripted_view,
                        .show_backdrop = ctx.hideout_idle,
                        .show_cursor = ctx.input_captured};
}

std::optional<Vec2> EntityPositions::find(std::uint64_t id) const {
  // Props are placed after the vehicles and the last placement of an id holds.
  if (props != nullptr) {
    const auto it = props->find(id);
    if (it != props->end()) return it->second;
  }
  // Scanned from the back so that the latest placement wins: with entries (7, A) and (7, B),
  // looking up 7 gives B.
  for (auto it = vehicles.rbegin(); it != vehicles.rend(); ++it) {
    if (it->first == id) return it->second;
  }
  return std::nullopt;
}

// The excluded kinds are matched by number, 24 to 31 inclusive plus four single values, so
// renumbering PropKind means changing this test too. Kind 31 casts nothing, kind 32 does.
bool prop_casts_shadow(PropKind kind) {
  const auto k = static_cast<std::uint32_t>(kind);
  constexpr std::uint32_t kFlatFirst = 24;
  constexpr std::uint32_t kFlatLast = 31;
  if (k >= kFlatFirst && k <= kFlatLast) return false;
  return k != 39 && k != 40 && k != 41 && k != 79;
}

// Height gained after the given seconds: constant acceleration for the first 4, then a steady
// climb. The speed at the switch is 2 + 2 * 9.75 * 4 = 80, equal to the cruise speed, so the
// motion has no jerk there; changing one constant alone breaks that match. One second gives 11.75,
// four give 164 and five give 244.
float vehicle_rise(float elapsed) {
  constexpr float kBoostSeconds = 4.0f;
  constexpr float kStartSpeed = 2.0f;
  constexpr float kHalfAcceleration = 9.75f;
  constexpr float kCruiseSpeed = 80.0f;
  const float t = std::min(elapsed, kBoostSeconds);
  float rise = kStartSpeed * t + kHalfAcceleration * t * t;
  if (elapsed > kBoostSeconds) rise += kCruiseSpeed * (elapsed - kBoostSeconds);
  return rise;
}

void GameScreen::draw_loading_view(ui::DrawContext& ctx) {
  cursor_visible = true;
  loading_view_drawn = true;
  const gfx::Point size = ctx.canvas.surface_size();
  ctx.canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kLoadingBackground);
  // Without the ui there is no font to measure or draw with, so the view is then the plain
  // background.
  if (ctx.ui == nullptr) return;
  const gfx::TextMetrics m = ctx.canvas.measure_text(kLoadingText, ctx.ui->font, kLoadingTextSize);
  ctx.canvas.draw_text(kLoadingText, {size.x / 2.0f - m.width / 2.0f, size.y / 2.0f}, ctx.ui->font,
                       kLoadingTextSize, gfx::kWhite);
}

// The fully marked set is kept between frames and rebuilt only when it is not fully marked or its
// size differs from the map's, which covers a change to a map of another size.
void GameScreen::prepare_whole_map(const MapData& map) {
  ui::ExploredCells& whole = world_scratch.whole_map;
  if (!whole.all_marked() || whole.width() != map.width || whole.height() != map.height) {
    whole = ui::ExploredCells::whole_map(map.width, map.height);
  }
}

void GameScreen::draw_whole_map(ui::DrawContext& ctx, const MapData& map) {
  prepare_whole_map(map);
  if (ctx.map_renderer == nullptr || ctx.camera == nullptr) return;
  // Only the cells the camera sees are listed, each at its static light.
  std::vector<render::VisibleCell>& cells = world_scratch.cells;
  cells.clear();
  const render::CellRange range = render::map_cell_range(*ctx.camera, map.width, map.height);
  // The empty test sits in the outer condition because the ends are inclusive: without it, a range
  // with both ends at 0 would still list one cell.
  for (std::uint64_t y = range.y0; !range.empty && y <= range.y1; ++y) {
    for (std::uint64_t x = range.x0; x <= range.x1; ++x) {
      cells.push_back(
          {static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), static_light_at(map, x, y)});
    }
  }
  (void)ctx.map_renderer->draw_full_map(ctx.canvas, ctx.dt, map, *ctx.camera, world_scratch.whole_map, cells,
                                        0.0f, nullptr, false, false);
}

// Fills the list that the map draw and the light field both read. With visibility on, it holds the
// tiles in visible_tiles at their own levels; otherwise it holds the cells in view plus a rim of
// one, at static light plus dynamic light.
void GameScreen::build_cell_list(const ui::DrawContext& ctx, const MapData& map, bool visibility_mode) {
  std::vector<render::VisibleCell>& cells = world_scratch.cells;
  cells.clear();
  if (visibility_mode) {
    for (const VisibleTile& tile : visible_tiles) {
      cells.push_back({saturating_cast<std::int64_t>(static_cast<double>(tile.x)),
                       saturating_cast<std::int64_t>(static_cast<double>(tile.y)), tile.level});
    }
    return;
  }
  // draw_world_setup uses this set as the drawn tiles when visibility is off, so it must be
  // brought up to date even if there is no camera to list cells for.
  prepare_whole_map(map);
  if (ctx.camera == nullptr) return;
  const render::CellRange range = rim_range(*ctx.camera, map);
  // Going row by row, left to right, gives the strict order that assign_visible_cells needs to
  // reuse its entries while the view stays still.
  for (std::uint64_t y = range.y0; !range.empty && y <= range.y1; ++y) {
    for (std::uint64_t x = range.x0; x <= range.x1; ++x) {
      const auto dyn = dynamic_light_levels.find(TileCoord{x, y});
      const float extra = dyn == dynamic_light_levels.end() ? 0.0f : dyn->second;
      // The sum is capped at full light: static 0.7 with a dynamic 0.5 is listed as 1.0.
      cells.push_back({static_cast<std::int64_t>(x), static_cast<std::int64_t>(y),
                       std::min(static_light_at(map, x, y) + extra, 1.0f)});
    }
  }
}

// Needs a map renderer and a camera, which are used unchecked, and a cell list already built for
// this frame. Walls are appended to draw_list, so the caller empties it first.
void GameScreen::draw_map_layer(ui::DrawContext& ctx, const MapData& map, const ui::ExploredCells& drawn,
                                Vec2 viewer, WorldFrame& frame) {
  render::MapRenderer& renderer = *ctx.map_renderer;
  auto glow = light_colour_cells.borrow_mut();
  glow->clear();
  for (const auto& [cell, light] : dynamic_lights) {
    if (light.level > kGlowThreshold)
      glow->insert_or_assign(cell, render::GlowColor{light.r, light.g, light.b, light.level});
  }
  const render::MapDrawResult& drawn_map =
      renderer.draw_map(ctx.canvas, ctx.dt, map, *ctx.camera, drawn, world_scratch.cells,
                        viewer_height(map, viewer), glow->empty() ? nullptr : &*glow, false, true);
  frame.cover = drawn_map.cover;
  {
    auto list = draw_list.borrow_mut();
    for (const render::WallCell& wall : drawn_map.walls) {
      const std::optional<render::WallPlacement> placed = renderer.wall_placement(wall, *ctx.camera);
      if (!placed) continue;
      // A tall wall in row 7 gets depth 7 and any other wall in that row gets 8.
      const float depth = static_cast<float>(wall.y) + (wall.tall ? 0.0f : kWallDepthOffset);
      list->push_back(DrawItem{
          .depth = depth,
          .command = PlacedSprite{.x = placed->corner.x,
                                  .y = placed->corner.y,
                                  .size = placed->size,
                                  .color = placed->color,
                                  .sprite = wall.sprite,
                                  .split = !wall.covered,
                                  .lower_shade = wall.below_is_wall ? kLowerShadeOverWall : kLowerShade},
          .order = 0,
          .layer = kWallLayer});
    }
  }
  // Debris and damage go to the canvas at once, while the walls above are only queued.
  renderer.draw_tile_debris(ctx.canvas, map, *ctx.camera);
  if (ctx.tile_map != nullptr) renderer.draw_tile_damage(ctx.canvas, map, *ctx.camera, *ctx.tile_map);
}

void GameScreen::build_frame_light(const MapData& map, const ui::ExploredCells& drawn, bool visibility_mode,
                                   const render::WorldCamera* camera) {
  LightField& light = world_scratch.light;
  // Takes back the map kept from the last finished frame, so that assign_visible_cells can update
  // its entries in place. finish_world_frame makes the opposite swap.
  std::swap(light.visible_cells, *frame_visible_set.borrow_mut());
  assign_visible_cells(light.visible_cells, world_scratch.cells);
  // The field keeps a pointer, so the drawn set must not be replaced while the frame is in use.
  light.explored_cells = &drawn;
  light.static_light = map.light;
  light.static_width = map.width;
  light.dynamic_light = dynamic_light_levels;
  light.fog_of_war = visibility_mode;
  // Comes last because index_light_window is given only the field and the cell bounds: the light
  // sources must already be set on the field.
  index_view_light(light, camera, map);
}

void GameScreen::draw_base_particles(ui::DrawContext& ctx) {
  if (ctx.particle_renderer == nullptr) return;
  auto& views = world_scratch.views;
  views.clear();
  {
    const auto base = effect_items_base.borrow();
    // The views are gathered first so that the borrow of the effect items ends before drawing
    // starts.
    for (const EffectItem& item : *base) views.push_back(item.view);
  }
  ctx.particle_renderer->begin_frame();
  ctx.particle_renderer->draw_base_layer(ctx.canvas, views, *ctx.camera, world_scratch.light,
                                         ctx.map_renderer->textures[render::SheetSlot::Particles]);
}

// Collects casters from the snapshot, the frame and the entity store, then draws them together.
// Bodies are 1 by 1 around their position, while props use their footprint. Enemies, turrets,
// players and throwables must be visible now; props and corpses are sampled in the mode that also
// accepts explored cells.
void GameScreen::draw_drop_shadows(ui::DrawContext& ctx, const proto::WorldSnapshot& snapshot,
                                   const MapData& map, const WorldFrame& frame) {
  const LightField& light = world_scratch.light;
  std::vector<render::ShadowCaster>& casters = world_scratch.casters;
  casters.clear();
  casters.reserve(kShadowCasterRoom);
  // A caster whose centre is off screen casts nothing (draw_shadows skips it): it is
  // left out before its light is sampled.
  const render::WorldCamera& camera = *ctx.camera;
  const auto on_screen = [&camera](float x, float y) { return camera.on_screen(camera.project({x, y})); };
  const auto shown_body = [&](std::uint8_t mode, Vec2 p) {
    return on_screen(p.x, p.y) && shown(light, mode, p);
  };
  const auto body = [&](Vec2 p, float lift = 0.0f) { casters.push_back({p.x, p.y, 1.0f, 1.0f, lift}); };
  for (const EnemyRef& ref : frame.enemies) {
    const Vec2 p = ref.position.value_or(ref.enemy->position);
    if (!shown_body(kSampleVisibleOnly, p)) continue;
    const bool hovers = ref.enemy->archetype.value() == kHoveringShadowArchetype;
    // The lift swings between -0.3 and 0.3. It depends on time alone, so hovering enemies bob in
    // step.
    body(p, hovers ? kBobLift * std::sin(kBobRate * elapsed) : 0.0f);
  }
  const session::SessionView* session = ctx.session_view;
  for (const proto::TurretSnapshot& turret : snapshot.turrets) {
    const Vec2 p = session != nullptr ? session->entity_position(turret.entity_id).value_or(turret.position)
                                      : turret.position;
    if (shown_body(kSampleVisibleOnly, p)) body(p);
  }
  for (const PlayerRef& ref : frame.players) {
    const Vec2 p = ref.position.value_or(ref.player->position);
    if (shown_body(kSampleVisibleOnly, p)) body(p);
  }
  // The local player skips the screen and light tests and is left out only when the frame hides
  // it.
  if (!frame.flags.hide_local_player) body(frame.local_position.value_or(snapshot.local_player.position));
  const session::WorldEntityStore* store = ctx.world_entities;
  if (store != nullptr) {
    for (const proto::PropSnapshot& prop : store->props) {
      if (!prop_casts_shadow(prop.prop_type)) continue;
      const PropFootprint size =
          prop_footprint(prop.prop_type, static_cast<std::uint8_t>(prop.orientation.value()));
      const auto w = static_cast<float>(size.w);
      const auto h = static_cast<float>(size.h);
      // A prop's position is the corner of its footprint: one 2 by 1 at (10, 4) has its centre at
      // (11, 4.5). The screen test uses the centre, the light test the corner.
      const float cx = prop.position.x + w / 2.0f;
      const float cy = prop.position.y + h / 2.0f;
      if (!on_screen(cx, cy) || !shown(light, kSampleExploredToo, prop.position)) continue;
      casters.push_back({cx, cy, w, h, 0.0f});
    }
  }
  for (const proto::CorpseSnapshot& corpse : snapshot.corpses) {
    if (shown_body(kSampleExploredToo, corpse.position)) body(corpse.position);
  }
  for (const proto::ThrowableSnapshot& thrown : snapshot.throwables) {
    if (shown_body(kSampleVisibleOnly, thrown.position)) body(thrown.position);
  }
  render::ShadowContext& shadows = world_scratch.shadows;
  shadows.map = &map;
  shadows.sun_direction = lighting_variant(map.seed);
  if (store != nullptr) {
    shadows.keep_lights_near_view(store->all_lights.get(), *ctx.camera);
  } else {
    // The shadow context lives on between frames, so without a store the lights of an earlier
    // frame must be dropped.
    shadows.lights.clear();
  }
  render::draw_shadows(ctx.canvas, shadows, casters, light, *ctx.camera,
                       ctx.map_renderer->textures[render::SheetSlot::Characters], sprites,
                       world_scratch.remember_shadow_lights ? &world_scratch.shadow_lights : nullptr);
}

// Returns a frame when the later passes have something to draw, and nothing when the loading view
// or the whole map already completes the picture. The numbered steps depend on their order: cells
// before map and light, light before particles and shadows.
std::optional<WorldFrame> GameScreen::draw_world_setup(ui::DrawContext& ctx) {
  const WorldDrawFlags flags = world_draw_flags(ctx);
  const proto::WorldSnapshot* snapshot = ctx.snapshot;
  const MapData* map = ctx.map;
  // 1. Loading view.
  if (map == nullptr || (!flags.map_overview && !flags.recap_view && snapshot == nullptr)) {
    draw_loading_view(ctx);
    return std::nullopt;
  }
  // 2. The whole map of a frozen or finished instance.
  if (flags.map_overview || flags.recap_view) {
    draw_whole_map(ctx, *map);
    // A recap ends here, but an overview with a snapshot goes on and draws the live frame over the
    // map. Past this point the snapshot is never null: step 1 ruled that out for ordinary frames,
    // and this line does so for overviews.
    if (flags.recap_view || snapshot == nullptr) return std::nullopt;
  }
  // 3. Cursor and viewer.
  cursor_visible = flags.show_cursor;
  WorldFrame frame;
  frame.snapshot = snapshot;
  frame.map = map;
  frame.camera = ctx.camera;
  frame.flags = flags;
  std::optional<Vec2> viewer =
      ctx.session_view != nullptr ? ctx.session_view->local_predicted_position() : std::nullopt;
  frame.viewer = viewer.value_or(snapshot->local_player.position);
  // The overview turns visibility off even during a match, so the cell list and the drawn set both
  // switch to the whole map.
  frame.visibility_mode = snapshot->in_match && !flags.map_overview;
  // 4. Cell list and drawn-tile set.
  build_cell_list(ctx, *map, frame.visibility_mode);
  const ui::ExploredCells& drawn = frame.visibility_mode ? explored_tiles : world_scratch.whole_map;
  // 5. Backdrop.
  if (flags.show_backdrop) {
    auto backdrop = planet.borrow_mut();
    if (backdrop->has_value()) {
      const gfx::Point size = ctx.canvas.surface_size();
      (*backdrop)->draw(ctx.canvas, size.x, size.y);
    }
  }
  // 6. Map, walls into the draw list, debris and cracks.
  draw_list.borrow_mut()->clear();
  // Without a renderer or camera the frame still updates its light, timers, positions and effect
  // items; only the drawing that needs them is skipped.
  const bool has_renderer = ctx.map_renderer != nullptr && ctx.camera != nullptr;
  if (has_renderer) draw_map_layer(ctx, *map, drawn, frame.viewer, frame);
  // 7. The frame's visible-tile map and light.
  build_frame_light(*map, drawn, frame.visibility_mode, ctx.camera);
  frame.light = &world_scratch.light;
  // 8-9. Vehicle timers and entity positions.
  update_vehicle_timers(*snapshot, ctx.dt);
  update_entity_positions(*snapshot, ctx.world_entities);
  frame.positions = &world_scratch.positions;
  // 10-11. Timed lights and tracers, once per server tick.
  spawn_timed_effects(*snapshot);
  // 12-13. Effect items.
  build_effect_items(*snapshot, frame.visibility_mode);
  // 14. Character references.
  build_character_refs(ctx, *snapshot, frame);
  if (!has_renderer) return frame;
  // 15-16. Particle layer 0 and the drop shadows.
  draw_base_particles(ctx);
  draw_drop_shadows(ctx, *snapshot, *map, frame);
  return frame;
}

// Call once after the last pass that samples the frame's light, and only for a frame whose light
// was built. The swap is its own inverse, so an extra call would put the visible cells back into
// the light field and leave frame_visible_set with the older map.
void GameScreen::finish_world_frame() {
  clear_light_window(world_scratch.light);
  std::swap(world_scratch.light.visible_cells, *frame_visible_set.borrow_mut());
}

}  // namespace ferrow::game
