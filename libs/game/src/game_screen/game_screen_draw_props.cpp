/*
 * Appends the world's objects to the shared draw list, each with a depth, an order and a layer by
 * which the list is later sorted. The entry point at the end gathers the ids of highlighted props
 * and looted containers into the scratch, then adds props, departing and arriving vehicles, doors,
 * map points and finally corpses. A shared gate that tests screen and light decides what shows,
 * with exceptions for vehicles in the air and for map markers. For arrivals, ticks become a time
 * within the current phase, and that time becomes a height.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "ferrow/game/game_screen/visibility.hpp"
#include "ferrow/game/game_screen/world_draw_passes.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/renderer/world/prop_sprites.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

#include "game_screen/launch_marks.hpp"
#include "world_units.hpp"

namespace ferrow::game {
namespace {

using launch_marks::kLaunching;
using world_units::kTicksPerSecond;
using world_units::kTile;

constexpr float kHighestDepth = std::numeric_limits<float>::max();
constexpr std::uint8_t kPropOrder = 6;
constexpr std::uint8_t kHighlightOrder = 3;
constexpr std::uint8_t kDoorOrder = 5;
constexpr std::uint8_t kMapPointOrder = 5;
constexpr std::uint8_t kMarkerOrder = 7;
constexpr std::uint8_t kCorpseOrder = 3;
constexpr float kHighlightMarkLift = 4.0f;  // pixels at zoom 1
constexpr float kHighlightDepthStep = 0.01f;
constexpr float kMarkerBobPixels = 2.0f;
constexpr float kMarkerBobRate = 2.0f;
constexpr std::uint8_t kLaunchGone = 2;
constexpr std::uint8_t kArrivalApproaching = 0;
constexpr std::uint8_t kArrivalLanding = 1;
// An arrival's cycle: approach until 3 s, then phases to 5.5, 7 and 9 s.
constexpr float kCycleBounds[] = {3.0f, 5.5f, 7.0f, 9.0f};
// The hidden time and the descent add up to 3 seconds, the first bound of the cycle, and
// kLandingSeconds equals the next phase, 5.5 - 3. Change them together, or the vehicle jumps
// between phases.
constexpr float kApproachHidden = 1.2f;
constexpr float kApproachDescent = 1.8f;
constexpr float kApproachTop = 120.0f;
// Serves twice: as the distance the approach descends and as the height where the landing starts.
// The two meet because 120 - 60 is 60.
constexpr float kLandingTop = 60.0f;
constexpr float kLandingSeconds = 2.5f;

gfx::Point screen_at(const render::WorldCamera& camera, float x, float y) {
  return camera.project({x, y});
}

// The light at a tile corner: the four cells around it under fog of war, else the
// blended light there.
float corner_point_light(const LightField& light, std::int64_t cx, std::int64_t cy) {
  if (!light.fog_of_war) return light_at(light, static_cast<float>(cx), static_cast<float>(cy));
  float sum = 0.0f;
  for (std::int64_t dy = -1; dy <= 0; ++dy) {
    for (std::int64_t dx = -1; dx <= 0; ++dx) {
      const std::int64_t x = cx + dx;
      const std::int64_t y = cy + dy;
      // Cells beyond the left or top edge add nothing. The sign is tested first because a negative
      // index would wrap to a huge one in the unsigned cast.
      if (x < 0 || y < 0) continue;
      sum += light_cell_value(light, static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
    }
  }
  // Divides by four even when cells were skipped, so light falls off along those edges: at corner
  // (0, 5) two cells of light 1 give 0.5.
  return sum / 4.0f;
}

// A prop's light: the corner light over every tile of its footprint, averaged.
float footprint_light(const LightField& light, Vec2 position, PropFootprint size) {
  const auto x0 = static_cast<std::int64_t>(std::floor(position.x));
  const auto y0 = static_cast<std::int64_t>(std::floor(position.y));
  float sum = 0.0f;
  // Takes the top-left corner of each tile: a 2 by 1 prop at (3.4, 7.9) averages corners (3, 7)
  // and (4, 7). The size must be at least 1 by 1, since the area is the divisor.
  for (std::int64_t y = y0; y < y0 + size.h; ++y) {
    for (std::int64_t x = x0; x < x0 + size.w; ++x) sum += corner_point_light(light, x, y);
  }
  return sum / static_cast<float>(size.w * size.h);
}

// A vehicle's light: the mean of the four corners of the tile under it.
float vehicle_light(const LightField& light, Vec2 p) {
  const auto x = static_cast<std::int64_t>(std::floor(p.x));
  const auto y = static_cast<std::int64_t>(std::floor(p.y));
  // Under fog of war this blends three by three cells: the tile's own counts four times out of
  // sixteen, a side neighbour twice and a diagonal one once.
  return (corner_point_light(light, x, y) + corner_point_light(light, x + 1, y) +
          corner_point_light(light, x, y + 1) + corner_point_light(light, x + 1, y + 1)) /
         4.0f;
}

// Shown by the light (explored cells too) and on screen.
std::optional<float> shown_on_screen(const PropPassInput& in, Vec2 p) {
  // An empty result tells the caller to skip the object. Some callers use only that answer and
  // work out the light themselves.
  if (!in.camera->on_screen(screen_at(*in.camera, p.x, p.y))) return std::nullopt;
  return sample_light(*in.light, kSampleExploredToo, p.x, p.y);
}

gfx::Rect source_of(const render::SpriteEntry& entry) {
  return {static_cast<float>(entry.x), static_cast<float>(entry.y), static_cast<float>(entry.w),
          static_cast<float>(entry.h)};
}

bool is_highlighted(const PropPassScratch& scratch, std::uint64_t id) {
  return std::binary_search(scratch.highlighted.begin(), scratch.highlighted.end(), id);
}

bool is_looted(const PropPassScratch& scratch, std::uint64_t id) {
  return std::binary_search(scratch.looted.begin(), scratch.looted.end(), id);
}

// The picture a prop shows this frame. A still prop has one cell; its frame byte
// is not read. An animation plays by the clock from the screen's start.
gfx::Rect prop_source(const PropPassInput& in, const render::PropSprite& sprite, const proto::PropSnapshot& prop) {
  const gfx::Rect still{static_cast<float>(sprite.x), static_cast<float>(sprite.y), static_cast<float>(sprite.w),
                        static_cast<float>(sprite.h)};
  if (!sprite.animation.has_value()) return still;
  const render::AnimatedSprite* animation = in.sprites->get_animated(*sprite.animation);
  // A missing or empty animation falls back to the still cell, which also keeps size() - 1 below
  // from wrapping.
  if (animation == nullptr || animation->frames.empty()) return still;
  const auto fx = static_cast<std::uint64_t>(std::floor(prop.position.x));
  const auto fy = static_cast<std::uint64_t>(std::floor(prop.position.y));
  const std::uint32_t frame =
      render::animated_frame_index(in.now, in.created_at, *animation, fx, fy, prop.entity_id);
  return source_of(animation->frames[std::min<std::size_t>(frame, animation->frames.size() - 1)]);
}

void push_props(std::vector<DrawItem>& list, const PropPassInput& in, const PropPassScratch& scratch) {
  const float zf = in.camera->divisor();
  // Computed once for the pass, so all highlighted props pulse in step.
  const float pulse = static_cast<float>(std::sin(kHighlightGreenRate * in.time));
  // Maps the sine from -1..1 to 0..1, then to the range from kHighlightGreenBase up to base plus
  // swing. The result is a whole number from 0 to 255, divided by 255 where it is used.
  const float green =
      std::floor(std::clamp((0.5f * pulse + 0.5f) * kHighlightGreenSwing + kHighlightGreenBase, 0.0f, 255.0f));
  for (const proto::PropSnapshot& prop : in.store->props) {
    // Only the yes or no is used here; the colour takes its light from the whole footprint, so a
    // wide prop is not lit by one point.
    if (!shown_on_screen(in, prop.position)) continue;
    const auto orientation = static_cast<std::uint8_t>(prop.orientation.value());
    const render::PropSprite sprite = render::prop_sprite_variant(prop.prop_type, orientation);
    const PropFootprint size = prop_footprint(prop.prop_type, orientation);
    // A container is drawn as its prop, under its id; looted, it stands dimmed.
    const float light = footprint_light(*in.light, prop.position, size) *
                        (is_looted(scratch, prop.entity_id) ? kLootedContainerLight : 1.0f);
    const bool highlighted = is_highlighted(scratch, prop.entity_id);

    gfx::Color colour{light, light, light, 1.0f};
    // A type's own tint wins over the highlight colour. Such a prop still gets its mark below,
    // which depends on highlighted alone.
    if (const std::optional<gfx::Vec3> tint = prop_tint(prop.prop_type)) {
      colour = {tint->x * light, tint->y * light, tint->z * light, 1.0f};
    } else if (highlighted) {
      colour = {light, green / 255.0f * light, kHighlightBlue * light, 1.0f};
    }

    const float fx = std::floor(prop.position.x);
    const float fy = std::floor(prop.position.y);
    const gfx::Point anchor = screen_at(*in.camera, fx, fy);
    const float sw = sprite.w;
    const float sh = sprite.h;
    // Centred across the footprint and standing on its bottom edge: a sprite half a tile taller
    // than the footprint starts half a tile above the anchor. Both sizes are unzoomed pixels,
    // hence the division by zf.
    const gfx::Point top_left{anchor.x + (static_cast<float>(size.w) * kTile - sw) / 2.0f / zf,
                              anchor.y + (static_cast<float>(size.h) * kTile - sh) / zf};
    const std::optional<float> raised = raised_prop_depth_extra(prop.prop_type);
    // The same optional adds the extra depth and picks the layer below, so a raised type gets both
    // or neither.
    const float depth = fy + raised.value_or(0.0f);
    PaintedQuad quad;
    // Works as an exclusive or: orientation 3 and the flag each mirror the picture, and together
    // they cancel out.
    quad.flip_x = (orientation == 3) != prop.flag;
    quad.x = top_left.x;
    quad.y = top_left.y;
    quad.width = sw / zf;
    quad.height = sh / zf;
    quad.source = prop_source(in, sprite, prop);
    quad.color = colour;
    list.push_back(
        {depth, quad, kPropOrder, raised ? game::draw_layer::kRaised : game::draw_layer::kFloorObject});

    if (highlighted) {
      Glyph mark;
      mark.x = top_left.x + sw / (2.0f * zf);
      mark.y = top_left.y - kHighlightMarkLift / zf;
      mark.color = {light * kHighlightMarkColour.x, light * kHighlightMarkColour.y, light * kHighlightMarkColour.z, 1.0f};
      mark.character = kHighlightMark;
      // The mark goes into the kAbove layer whichever layer the prop took, at a depth 0.01 beyond
      // it.
      list.push_back({depth + kHighlightDepthStep, mark, kHighlightOrder, game::draw_layer::kAbove});
    }
  }
}

// A vehicle quad standing on p (the pad's centre or the arrival point).
PaintedQuad vehicle_quad(const render::WorldCamera& camera, Vec2 p, gfx::Color colour) {
  const float zf = camera.divisor();
  const render::PropSprite sprite = render::prop_sprite(kVehicleProp);
  const gfx::Point at = screen_at(camera, p.x, p.y);
  const float sw = sprite.w;
  const float sh = sprite.h;
  PaintedQuad quad;
  // Follows the rule for props with a fixed footprint of two by two tiles whose top-left corner is
  // p. Since p is not floored, a moving vehicle glides instead of stepping from tile to tile.
  quad.x = at.x + (2.0f * kTile - sw) / 2.0f / zf;
  quad.y = at.y + (2.0f * kTile - sh) / zf;
  quad.width = sw / zf;
  quad.height = sh / zf;
  quad.source = {static_cast<float>(sprite.x), static_cast<float>(sprite.y), sw, sh};
  quad.color = colour;
  return quad;
}

std::optional<Vec2> vehicle_position(const PropPassInput& in, std::uint64_t vehicle) {
  for (const auto& [id, p] : in.vehicles) {
    if (id == vehicle) return p;
  }
  return std::nullopt;
}

void push_departures(std::vector<DrawItem>& list, const PropPassInput& in) {
  for (const proto::EntityMarkSnapshot& launch : in.snapshot->tail.entity_marks) {
    if (launch.state == kLaunchGone) continue;
    // The frame set-up placed every vehicle whose pad exists (risen while launching).
    const std::optional<Vec2> p = vehicle_position(in, launch.key);
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) continue;
    // These defaults suit a vehicle being launched: full light and the kAbove layer, with no test
    // of screen or light. Any other state must pass the gate and then replaces all three.
    float light = 1.0f;
    float depth = kHighestDepth;
    std::uint8_t layer = game::draw_layer::kAbove;
    if (launch.state != kLaunching) {
      if (!shown_on_screen(in, *p)) continue;
      light = vehicle_light(*in.light, *p);
      depth = p->y;
      layer = game::draw_layer::kFloorObject;
    }
    const gfx::Color colour = launch.flag ? gfx::Color{light * kVehicleTint.x, light * kVehicleTint.y,
                                                       light * kVehicleTint.z, 1.0f}
                                          : gfx::Color{light, light, light, 1.0f};
    list.push_back({depth, vehicle_quad(*in.camera, *p, colour), kPropOrder, layer});
  }
}

void push_arrivals(std::vector<DrawItem>& list, const PropPassInput& in) {
  for (const proto::DropPodSnapshot& pod : in.snapshot->tail.drop_pods) {
    if (!std::isfinite(pod.position.x) || !std::isfinite(pod.position.y)) continue;
    const float e = arrival_cycle_time(in.snapshot->tick, pod.start_tick);
    const std::optional<float> height = arrival_height(pod.state, e);
    // Empty during the first 1.2 seconds of the approach, when the vehicle is not drawn yet.
    if (!height) continue;
    const bool in_air = pod.state == kArrivalApproaching || pod.state == kArrivalLanding;
    // The height is in tiles and y grows downwards, so it is subtracted: a pod at y 100 with 60
    // tiles to fall is drawn at y 40.
    const Vec2 p{pod.position.x, pod.position.y - *height};
    float light = 1.0f;
    // A vehicle in the air skips the gate and is drawn at full light, even over unexplored ground.
    // Once it is down the height is 0, so p equals the pod's position.
    if (!in_air) {
      if (!shown_on_screen(in, pod.position)) continue;
      light = vehicle_light(*in.light, p);
    }
    const gfx::Color colour{light, light, light, 1.0f};
    list.push_back({in_air ? kHighestDepth : p.y, vehicle_quad(*in.camera, p, colour), kPropOrder,
                    in_air ? game::draw_layer::kAbove : game::draw_layer::kFloorObject});
  }
}

void push_doors(gfx::Canvas& canvas, std::vector<DrawItem>& list, const PropPassInput& in) {
  const float size = kTile / in.camera->divisor();
  for (const proto::DoorRecord& door : in.store->doors) {
    const std::optional<float> light = shown_on_screen(in, door.position);
    if (!light) continue;
    // Goes to the canvas at once while the door waits in the list, so it lies under whatever the
    // list paints later.
    in.entities->draw_kind_swatch(canvas, static_cast<std::uint8_t>(door.kind.value()), *in.camera, *in.sprites,
                                  door.position.x, door.position.y);
    const auto orientation = static_cast<std::uint8_t>(door.orientation.value());
    Sprite sprite;
    sprite.flip_x = orientation == kMirroredDoorOrientation;
    const gfx::Point at = screen_at(*in.camera, door.position.x, door.position.y);
    sprite.x = at.x;
    sprite.y = at.y;
    sprite.size = size;
    sprite.color = {*light, *light, *light, 1.0f};
    sprite.sprite = door_sprite(door.open ? 1 : 0, static_cast<std::uint8_t>(door.style.value()), orientation);
    list.push_back({door.position.y, sprite, kDoorOrder, game::draw_layer::kFloorObject});
  }
}

void push_map_points(std::vector<DrawItem>& list, const PropPassInput& in) {
  const proto::HighlightStyle style = in.snapshot->tail.highlight_style;
  const float size = kTile / in.camera->divisor();
  // Up to 2 screen pixels either way, not scaled by zoom. All markers share the value and bob
  // together.
  const float bob = kMarkerBobPixels * static_cast<float>(std::sin(kMarkerBobRate * in.time));
  for (const proto::PointEntityRecord& point : in.store->point_entities) {
    const auto kind = static_cast<std::uint8_t>(point.kind.value());
    if (const MapPointGlyph* row = map_point_glyph(kind)) {
      // A point without light loses only its glyph; the marker code below still runs for it.
      if (const std::optional<float> light = shown_on_screen(in, point.position)) {
        const gfx::Point at = screen_at(*in.camera, point.position.x, point.position.y);
        Glyph glyph;
        glyph.x = at.x;
        glyph.y = at.y;
        glyph.color = {row->colour.x * *light, row->colour.y * *light, row->colour.z * *light, 1.0f};
        glyph.character = row->glyph;
        list.push_back({point.position.y, glyph, kMapPointOrder, game::draw_layer::kGround});
      }
    }
    if (style == proto::HighlightStyle::Hidden || kind != kMarkedMapPointKind) continue;
    // The marker is tested against the screen alone and takes no light, so it shows over
    // unexplored ground as well.
    if (!in.camera->on_screen(screen_at(*in.camera, point.position.x, point.position.y))) continue;
    const gfx::Point at = screen_at(*in.camera, point.position.x + 0.5f, point.position.y - 0.5f);
    Sprite marker;
    marker.x = at.x;
    marker.y = at.y + bob;
    marker.size = size;
    // Hidden was ruled out above, so any style other than MarkerA takes the second sprite.
    marker.sprite = kMapMarkerSprites[style == proto::HighlightStyle::MarkerA ? 0 : 1];
    list.push_back({point.position.y + 0.5f, marker, kMarkerOrder, game::draw_layer::kFloorObject});
  }
}

void push_corpses(std::vector<DrawItem>& list, const PropPassInput& in) {
  const float size = kTile / in.camera->divisor();
  for (const proto::CorpseSnapshot& corpse : *in.snapshot->corpses) {
    const std::optional<float> level = shown_on_screen(in, corpse.position);
    if (!level) continue;
    const float light = *level * corpse_light_factor(corpse.visual_state);
    const CorpseLook& look = corpse_look(corpse.corpse_visual);
    const gfx::Point at = screen_at(*in.camera, corpse.position.x, corpse.position.y);
    const render::SpriteEntry* entry = in.sprites->get(look.sprite);
    // The kit colours need both a kit and the sprite's sheet entry. If either is missing, the
    // corpse becomes a plain sprite tinted by its side.
    if (look.kit.has_value() && entry != nullptr) {
      KitBody body;
      body.x = at.x;
      body.y = at.y;
      body.size = size;
      body.source = source_of(*entry);
      body.light = light;
      body.fabric = look.kit->fabric;
      body.plate = look.kit->plate;
      body.accent = look.kit->accent;
      body.face = look.kit->face;
      list.push_back({corpse.position.y, body, kCorpseOrder, game::draw_layer::kGround});
      continue;
    }
    const gfx::Color tint = in.entities->palette()[corpse.is_enemy ? 1 : 0];
    Sprite sprite;
    sprite.x = at.x;
    sprite.y = at.y;
    sprite.size = size;
    // Light scales only the three colours; the palette's alpha passes through, so a corpse in the
    // dark does not turn transparent.
    sprite.color = {light * tint.r, light * tint.g, light * tint.b, tint.a};
    sprite.sprite = look.sprite;
    list.push_back({corpse.position.y, sprite, kCorpseOrder, game::draw_layer::kGround});
  }
}

}  // namespace

float arrival_cycle_time(std::uint32_t snapshot_tick, std::uint32_t start_tick) {
  // A start tick ahead of the snapshot counts as zero, because the unsigned difference would wrap.
  const std::uint32_t ticks = snapshot_tick >= start_tick ? snapshot_tick - start_tick : 0;
  const float e = static_cast<float>(ticks) / kTicksPerSecond;
  // Folded once into the current phase of the cycle.
  if (e < kCycleBounds[0]) return e;
  // A bound belongs to the phase it opens: 3 s gives 0, 4 s gives 1, 6 s gives 0.5 and 8 s gives
  // 1.
  for (std::size_t i = 1; i < std::size(kCycleBounds); ++i) {
    if (e < kCycleBounds[i]) return e - kCycleBounds[i - 1];
  }
  // Past the last bound the time runs on without wrapping: 20 s gives 11.
  return e - kCycleBounds[std::size(kCycleBounds) - 1];
}

std::optional<float> arrival_height(std::uint8_t state, float e) {
  if (state == kArrivalLanding) {
    // The fifth power falls fast at first and eases into the ground: 60 tiles at e = 0, 60 / 32 =
    // 1.875 at 1.25 s, and 0 from 2.5 s on.
    const float left = 1.0f - std::clamp(e / kLandingSeconds, 0.0f, 1.0f);
    return kLandingTop * left * left * left * left * left;
  }
  if (state == kArrivalApproaching) {
    if (e < kApproachHidden) return std::nullopt;
    // Linear from 120 down to 60: at e = 2.1 the descent is half done, which gives 90.
    return kApproachTop - kLandingTop * std::clamp((e - kApproachHidden) / kApproachDescent, 0.0f, 1.0f);
  }
  return 0.0f;
}

void push_world_objects(gfx::Canvas& canvas, std::vector<DrawItem>& list, const PropPassInput& in,
                        PropPassScratch& scratch) {
  if (in.snapshot == nullptr || in.camera == nullptr || !in.camera->valid() || in.light == nullptr ||
      in.sprites == nullptr || in.entities == nullptr) {
    return;
  }
  // Departures and arrivals are read from the snapshot but sit inside this test too, so without a
  // store only corpses are added.
  if (in.store != nullptr) {
    scratch.highlighted.clear();
    for (const proto::ExtractionPointRecord& point : in.store->extraction_points) {
      if (point.active) scratch.highlighted.push_back(point.entity_id);
    }
    // is_highlighted and is_looted use binary searches, so both id lists must be refilled and
    // sorted before push_props runs.
    std::sort(scratch.highlighted.begin(), scratch.highlighted.end());
    scratch.looted.clear();
    for (const proto::ContainerRecord& container : in.store->containers) {
      if (container.looted) scratch.looted.push_back(container.entity_id);
    }
    std::sort(scratch.looted.begin(), scratch.looted.end());
    push_props(list, in, scratch);
    push_departures(list, in);
    push_arrivals(list, in);
    push_doors(canvas, list, in);
    push_map_points(list, in);
  }
  push_corpses(list, in);
}

}  // namespace ferrow::game
