/*
 * Updates light, sight and map memory for one frame, in an order the steps depend on. Light is
 * built first over the cells the camera shows, then visible_tiles is filled, either by the
 * visibility pass during a match or with the camera's cells otherwise. Glows append to that same
 * list, and only afterwards are the explored memory and the session's tile marks taken from it.
 * Explored tiles, glow levels, overlay boxes and waiting region reveals carry over from frame to
 * frame.
 */
#include <utility>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/saturating.hpp"

#include "game_screen/cell_rounding.hpp"

// The world pass of a frame's update: dynamic light, sight, glows, the
// explored memory and region reveals.
namespace ferrow::game {
namespace {

// Levels below this are not light.
constexpr float kLightFloor = 0.001f;
// Vision-overlay strengths are halved and held to 0..1.
constexpr float kOverlayMaxStrength = 2.0f;
// A strength of 1.2 becomes 0.6, and 3 is first cut to 2 and becomes 1.
constexpr float kOverlayStrengthScale = 0.5f;

// Glows: smoothing rate, the share of the radius at full light, the fade width.
constexpr float kGlowRate = 8.0f;
// A glow smaller than half a cell is not drawn.
constexpr float kGlowMinRadius = 0.5f;
constexpr float kGlowFullShare = 0.7f;
// Together with the full share this adds up to 1, so the fade starts at exactly full light where
// the flat part ends. Changing one without the other makes a step or a cut-off edge.
constexpr float kGlowFadeWidth = 0.3f;

// Region reveals visit at most this many cells a frame; the rest wait.
constexpr std::uint64_t kRevealCellsPerFrame = std::uint64_t{1} << 20;

// Cells [lo, hi) along an axis of `size` cells, clamped to it.
std::pair<std::uint64_t, std::uint64_t> clamp_span(std::int64_t lo, std::int64_t hi, std::uint64_t size) {
  const auto limit = static_cast<std::int64_t>(std::min<std::uint64_t>(size, INT32_MAX));
  // The end is clamped from the start upwards, so the span is never reversed. On an axis of 10
  // cells, -3 to 4 gives 0 to 4, and 12 to 15 gives the empty span 10 to 10.
  const std::int64_t a = std::clamp<std::int64_t>(lo, 0, limit);
  const std::int64_t b = std::clamp<std::int64_t>(hi, a, limit);
  return {static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b)};
}

// The cell rectangle (inclusive) the camera shows, clamped to the map; the
// whole map without a usable camera.
struct CellRange {
  std::uint64_t x0 = 0;
  std::uint64_t y0 = 0;
  std::uint64_t x1 = 0;
  std::uint64_t y1 = 0;
};

// The inclusive cells [lo, hi] around c within half of the view, held to [0, last].
std::pair<std::uint64_t, std::uint64_t> view_span(float c, float half, std::uint64_t last) {
  const auto top = static_cast<std::int64_t>(std::min<std::uint64_t>(last, INT32_MAX));
  const std::int64_t lo = std::clamp<std::int64_t>(cell_rounding::floor_cell(c - half), 0, top);
  // Clamping from lo keeps at least one cell, even for a view wholly off the map: with last at 9,
  // rounded bounds of 45 and 55 give 9 to 9.
  const std::int64_t hi = std::clamp<std::int64_t>(cell_rounding::ceil_cell(c + half), lo, top);
  return {static_cast<std::uint64_t>(lo), static_cast<std::uint64_t>(hi)};
}

CellRange camera_cells(const render::WorldCamera* camera, std::uint64_t w, std::uint64_t h) {
  // Testing for zero keeps the unsigned subtraction from wrapping. An empty map thus reports cell
  // 0 to 0, and the loop over these cells has to check the width and height itself.
  const std::uint64_t last_x = w == 0 ? 0 : w - 1;
  const std::uint64_t last_y = h == 0 ? 0 : h - 1;
  if (camera == nullptr || !camera->valid()) return {0, 0, last_x, last_y};
  const gfx::Point centre = camera->origin();
  // Half the view's width in cells. Zoom multiplies here, so a larger value takes in more cells.
  const float half_w = camera->viewport_w / camera->scale_x * camera->zoom * camera->tile_factor * 0.5f;
  const float half_h = camera->viewport_h / camera->scale_y * camera->zoom * camera->tile_factor * 0.5f;
  const auto [x0, x1] = view_span(centre.x, half_w, last_x);
  const auto [y0, y1] = view_span(centre.y, half_h, last_y);
  return {x0, y0, x1, y1};
}

}  // namespace

// A missing store or session is allowed: without the store there are no point lights or door
// states and region reveals wait, and without the session only the final tile marks are skipped.
// The frame time is used just for smoothing the glows.
void GameScreen::world_pass(ui::ScreenContext& ctx, const proto::WorldSnapshot& snapshot, const MapData& map,
                            float dt) {
  const std::uint64_t w = map.width;
  const std::uint64_t h = map.height;
  const session::WorldEntityStore* store = ctx.world_entities;
  const bool limited = snapshot.in_match;
  // Explored memory is laid out for one map size, so a new size starts it empty and resets the
  // visibility pass with it.
  if (explored_tiles.width() != w || explored_tiles.height() != h) {
    explored_tiles.reset(w, h);
    visibility_pass.reset();
  }

  // 1-2. The eye and the timed lights' cones.
  std::optional<Vec2> eye = ctx.session != nullptr ? ctx.session->local_predicted_position() : std::nullopt;
  // With this fallback the eye is always set by the time the vision inputs read it.
  if (!eye) eye = snapshot.local_player.position;
  {
    const auto timed = timed_lights.borrow();
    collect_cone_lights(timed->lights, cone_lights);
  }

  // 3-6. The dynamic light over the camera's cells.
  const CellRange cells = camera_cells(ctx.camera, w, h);
  DynamicLightInputs light_inputs;
  // The conversion saturates because the whole-map fallback in camera_cells does not hold its
  // bounds to the 32-bit range, as view_span does.
  light_inputs.cull = CullRect{true, saturating_cast<std::int32_t>(static_cast<double>(cells.x0)),
                               saturating_cast<std::int32_t>(static_cast<double>(cells.y0)),
                               saturating_cast<std::int32_t>(static_cast<double>(cells.x1)),
                               saturating_cast<std::int32_t>(static_cast<double>(cells.y1))};
  if (store != nullptr) {
    light_inputs.points = store->all_lights.get();
    light_inputs.point_visibility = store->all_light_visibility.get();
  }
  light_inputs.time = snapshot.world_time;
  light_inputs.cones = cone_lights;
  light_inputs.static_light = map.light;
  light_inputs.map_width = w;
  light_inputs.map_height = h;
  build_dynamic_lights(light_inputs, dynamic_lights);
  // Held in a local because the tile view below points at it until the visibility pass has run.
  const TileOverrides doors = store != nullptr ? store->door_states_by_tile() : TileOverrides{};
  dynamic_light_levels.clear();
  for (const auto& [cell, light] : dynamic_lights) {
    // Only cells above the floor are kept, so a cell missing from this map counts as having no
    // extra light.
    if (light.level > kLightFloor) dynamic_light_levels.emplace(cell, light.level);
  }

  // 7-8. Sight.
  visible_tiles.clear();
  if (limited) {
    // Must come before the inputs are filled: it decides whether overlay_stamps is empty, and with
    // no stamps the pass gets no overlay at all.
    stamp_vision_overlay(snapshot, map);
    VisionInputs vision;
    vision.tiles = TileView{TileGrid(map), &doors, overlay_stamps.empty() ? nullptr : &vision_overlay};
    vision.light = VisibilityLight{map.light, w, &dynamic_lights};
    vision.eye = *eye;
    vision.facing_angle = facing_angle;
    vision.fov_range = snapshot.local_player.fov_range;
    vision.fov_angle = snapshot.local_player.fov_angle;
    vision.budget = snapshot.local_player.vision_budget_mult;
    const std::span<const VisibleTile> seen = visibility_pass.run(vision);
    // Copied out of the pass's result because add_glow_tiles appends to this list afterwards.
    visible_tiles.assign(seen.begin(), seen.end());
  } else {
    // The whole map is in view: only the cells the camera can show (and a rim) are listed.
    const std::uint64_t x0 = cells.x0 > 0 ? cells.x0 - 1 : 0;
    const std::uint64_t y0 = cells.y0 > 0 ? cells.y0 - 1 : 0;
    // Cells 5 to 15 become 4 to 16 on a map 100 wide, but stop at 15 on a map 16 wide.
    const std::uint64_t x1 = w == 0 ? 0 : std::min(cells.x1 + 1, w - 1);
    const std::uint64_t y1 = h == 0 ? 0 : std::min(cells.y1 + 1, h - 1);
    // The checks on w and h stop the loop on an empty map, where the range still names cell 0.
    for (std::uint64_t y = y0; w > 0 && y <= y1 && y < h; ++y) {
      for (std::uint64_t x = x0; x <= x1; ++x) {
        const std::uint64_t index = x + y * w;
        // A cell without a stored light level counts as fully lit.
        const float base = index < map.light.size() ? map.light[index] : 1.0f;
        const auto dyn = dynamic_light_levels.find(TileCoord{x, y});
        const float extra = dyn == dynamic_light_levels.end() ? 0.0f : dyn->second;
        // Base and extra light add up but stop at full: 0.7 and 0.5 give 1.
        visible_tiles.push_back(VisibleTile{x, y, std::min(1.0f, base + extra)});
      }
    }
  }

  // 9-11. Glows, the explored memory and region reveals.
  add_glow_tiles(snapshot, map, dt);
  // Glow tiles are in the list by now, so during a match a glowing area is remembered as explored,
  // and marked further down, even where sight did not reach it.
  if (limited) {
    for (const VisibleTile& tile : visible_tiles) (void)explored_tiles.insert(tile.x, tile.y);
  } else if (!explored_tiles.all_marked()) {
    explored_tiles.mark_all();
  }
  reveal_regions(snapshot, store, map);

  // 12. The seen cells apply their waiting tile changes and damage.
  if (ctx.session == nullptr) return;
  // During a match only the listed tiles are marked, and one may appear twice when a glow overlaps
  // the seen area. Otherwise every tile is marked at once.
  if (limited) {
    tile_marks.clear();
    for (const VisibleTile& tile : visible_tiles) {
      tile_marks.push_back(
          session::TileMark{static_cast<std::int64_t>(tile.x), static_cast<std::int64_t>(tile.y)});
    }
    ctx.session->mark_tiles(tile_marks);
  } else {
    ctx.session->mark_all_tiles();
  }
}

// Rebuilds the overlay that the visibility pass reads. Only the boxes written last time are wiped,
// so the cost follows the size of the splats and not of the map.
void GameScreen::stamp_vision_overlay(const proto::WorldSnapshot& snapshot, const MapData& map) {
  const std::uint64_t w = map.width;
  const std::uint64_t h = map.height;
  const auto& splats = snapshot.tail.light_splats;
  const bool resized = vision_overlay.width != w || vision_overlay.height != h;
  // The buffer is replaced only when there is something to stamp. With a new map size and no
  // splats it keeps its old size for now.
  if (resized && !splats.empty()) {
    vision_overlay.width = w;
    vision_overlay.height = h;
    vision_overlay.values.assign(static_cast<std::size_t>(w * h), 0.0f);
    overlay_stamps.clear();
  } else {
    // Only the boxes stamped last frame hold values.
    for (const gfx::Rect& box : overlay_stamps) {
      const auto x0 = static_cast<std::uint64_t>(box.x);
      const auto y0 = static_cast<std::uint64_t>(box.y);
      const auto x1 = static_cast<std::uint64_t>(box.w);
      const auto y1 = static_cast<std::uint64_t>(box.h);
      // Bounded by the overlay's own size rather than the map's, because the two may differ when
      // no splats are present.
      for (std::uint64_t y = y0; y < y1 && y < vision_overlay.height; ++y) {
        const auto row =
            vision_overlay.values.begin() + static_cast<std::ptrdiff_t>(y * vision_overlay.width);
        std::fill(row + static_cast<std::ptrdiff_t>(x0),
                  row + static_cast<std::ptrdiff_t>(std::min(x1, vision_overlay.width)), 0.0f);
      }
    }
    overlay_stamps.clear();
  }
  if (splats.empty()) return;
  for (const proto::LightSplatSnapshot& splat : splats) {
    const float strength =
        std::clamp(std::min(splat.strength, kOverlayMaxStrength) * kOverlayStrengthScale, 0.0f, 1.0f);
    const auto [x0, x1] = clamp_span(cell_rounding::floor_cell(splat.position.x - splat.radius),
                                     cell_rounding::ceil_cell(splat.position.x + splat.radius), w);
    const auto [y0, y1] = clamp_span(cell_rounding::floor_cell(splat.position.y - splat.radius),
                                     cell_rounding::ceil_cell(splat.position.y + splat.radius), h);
    // A splat wholly outside the map writes nothing and leaves no box.
    if (x1 <= x0 || y1 <= y0) continue;
    // The box recorded below is what the next call wipes, so it has to cover each cell written
    // here or old light would stay in the overlay.
    splat_radial(vision_overlay, static_cast<std::uint8_t>(splat.mode), splat.position.x, splat.position.y,
                 splat.radius, strength);
    // The box in cells, held in a Rect as (x0, y0, x1, y1).
    overlay_stamps.push_back(gfx::Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                                       static_cast<float>(y1)});
  }
}

// Eases each glow's level towards its intensity and appends the cells it covers to visible_tiles.
// No line of sight is tested, so walls don't stop a glow.
void GameScreen::add_glow_tiles(const proto::WorldSnapshot& snapshot, const MapData& map, float dt) {
  const auto& glows = snapshot.tail.lit_areas;
  if (glows.empty()) return;
  std::erase_if(glow_levels, [&](const auto& entry) {
    return std::ranges::none_of(glows,
                                [&](const proto::LitAreaSnapshot& g) { return g.entity_id == entry.first; });
  });
  // At 60 frames a second the level closes about 13 % of the gap each frame. From 0.125 seconds
  // upwards the rate is held at 1, so a long frame lands on the target without overshooting.
  const float rate = std::min(kGlowRate * dt, 1.0f);
  for (const proto::LitAreaSnapshot& glow : glows) {
    // A glow seen for the first time starts at its own intensity, so it does not fade in from
    // zero.
    const auto [it, added] = glow_levels.try_emplace(glow.entity_id, glow.intensity);
    float& level = it->second;
    level += (glow.intensity - level) * rate;
    // The level scales the radius: at level 0.5 a glow of radius 6 reaches 3 cells, so a weakening
    // glow shrinks.
    const float radius = std::min(level * glow.radius, kMaxGlowRadius);
    // The negated comparison also rejects a NaN radius. The level has been updated by now, so a
    // glow skipped here still goes on smoothing.
    if (!(radius >= kGlowMinRadius) || !std::isfinite(glow.position.x) || !std::isfinite(glow.position.y))
      continue;
    const float gx = glow.position.x;
    const float gy = glow.position.y;
    const auto [x0, x1] =
        clamp_span(cell_rounding::floor_cell(gx - radius), cell_rounding::ceil_cell(gx + radius), map.width);
    const auto [y0, y1] =
        clamp_span(cell_rounding::floor_cell(gy - radius), cell_rounding::ceil_cell(gy + radius), map.height);
    for (std::uint64_t y = y0; y < y1; ++y) {
      for (std::uint64_t x = x0; x < x1; ++x) {
        // Distances are taken to the middle of the cell, hence the half.
        const float dx = static_cast<float>(x) + 0.5f - gx;
        const float dy = static_cast<float>(y) + 0.5f - gy;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > radius) continue;
        const float e = distance / radius;
        // With radius 4, a cell 3.4 away has e = 0.85 and gets (1 - 0.85) / 0.3 = 0.5, while one
        // closer than 2.8 gets full light.
        const float inner = e < kGlowFullShare ? 1.0f : std::clamp((1.0f - e) / kGlowFadeWidth, 0.0f, 1.0f);
        if (inner == 0.0f) continue;
        // The rim of a glow is held up to the explored level, so its faint cells are listed no
        // darker than that.
        visible_tiles.push_back(VisibleTile{x, y, std::max(kExploredLight, inner)});
      }
    }
  }
}

// Queues each newly marked id and opens the waiting areas in order, within a budget of cells per
// call. What does not fit stays queued for later frames.
void GameScreen::reveal_regions(const proto::WorldSnapshot& snapshot, const session::WorldEntityStore* store,
                                const MapData& map) {
  for (const std::uint64_t id : snapshot.tail.marked_entity_ids) {
    // The set remembers the ids already taken, so one that is repeated in later snapshots is
    // queued only once.
    if (revealed_regions.insert(id).second) pending_region_reveals.push_back(id);
  }
  if (store == nullptr || pending_region_reveals.empty()) return;
  const TileGrid grid(map);
  std::uint64_t budget = kRevealCellsPerFrame;
  std::size_t done = 0;
  for (; done < pending_region_reveals.size(); ++done) {
    const std::uint64_t id = pending_region_reveals[done];
    const auto area =
        std::ranges::find_if(store->entries, [&](const proto::AreaRecord& a) { return a.id == id; });
    // An id without a matching record counts as done and leaves the queue with the others.
    if (area == store->entries.end()) continue;
    // The sum is done in 64 bits so it can't wrap in a narrower type, then cut to the grid.
    const std::uint64_t x1 = std::min<std::uint64_t>(std::uint64_t{area->x} + area->width, grid.width());
    const std::uint64_t y1 = std::min<std::uint64_t>(std::uint64_t{area->y} + area->height, grid.height());
    // The tests keep the unsigned subtraction from wrapping: an area that starts past the edge
    // counts as 0 cells.
    const std::uint64_t cells = (x1 > area->x ? x1 - area->x : 0) * (y1 > area->y ? y1 - area->y : 0);
    // The front of the queue is let through at any size, since an area larger than the whole
    // budget would otherwise block the queue for good. With areas of 600,000 and 500,000 cells,
    // the first leaves 448,576 and the second waits for the next frame.
    if (cells > budget && done > 0) break;
    budget -= std::min(cells, budget);
    for (std::uint64_t y = area->y; y < y1; ++y) {
      for (std::uint64_t x = area->x; x < x1; ++x) {
        // Within the area only tiles with tag 0 are marked as explored.
        if (grid.at(x, y).tag == 0) (void)explored_tiles.insert(x, y);
      }
    }
  }
  pending_region_reveals.erase(pending_region_reveals.begin(),
                               pending_region_reveals.begin() + static_cast<std::ptrdiff_t>(done));
}

}  // namespace ferrow::game
