/*
 * Paints the depth-sorted world list and lays effects and overlays over it in a fixed order. The
 * entry point at the end sorts the list's keys, returns if a required input is null, then runs one
 * helper after another, so later output covers earlier output. The helpers share the pass input
 * and turn tile positions into screen points through the camera. The scratch keeps last frame's
 * drawing order, and the progress-bar maps keep the health last recorded for a prop and the time
 * it last fell.
 */
#include <algorithm>
#include <cmath>

#include "ferrow/game/game_screen/draw_list_sort.hpp"
#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/world_draw_passes.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/players_panel.hpp"

#include "vec2_checks.hpp"
#include "world_units.hpp"

namespace ferrow::game {
namespace {

using vec2_checks::finite;
using world_units::kTicksPerSecond;
using world_units::kTile;

constexpr float kTracerMaxLength = 1.5f;  // tiles
constexpr float kTracerThickness = 1.25f;
constexpr float kTracerAlpha = 0.55f;
constexpr std::uint32_t kDiscSides = 20;
constexpr std::uint32_t kRingSegments = 30;
constexpr float kRingThickness = 2.0f;
constexpr float kTileMarkerMaxAlpha = 0.6f;
// Radians per second. The marker uses the absolute value of the sine, so it swells once every pi /
// 6, about 0.52 seconds.
constexpr float kTileMarkerRate = 6.0f;
constexpr float kTileMarkerRadius = 51.2f;  // pixels at zoom 1
constexpr float kFocusRingRadius = 10.0f;
constexpr gfx::Color kFocusRing{0.392f, 0.588f, 1.0f, 1.0f};
constexpr double kBarShownSeconds = 3.0;
// Counted from the last recorded loss of health. The fade formula relies on kBarShownSeconds being
// exactly one second more than this.
constexpr double kBarSteadySeconds = 2.0;
constexpr std::uint8_t kMaxChevrons = 5;
constexpr std::uint16_t kPartyNameSize = 14;
constexpr float kPartyNameLift = 24.0f;
constexpr float kPartyNameAlpha = 0.9f;
constexpr float kPartyNameUnseenAlpha = 0.4f;
constexpr float kWorldTextFade = 0.4f;
constexpr float kPingRadius = 8.0f;

gfx::Point screen_of(const render::WorldCamera& camera, Vec2 p) { return camera.project({p.x, p.y}); }

bool tile_visible(const LightField& light, Vec2 p) {
  // Tested before the casts, because converting NaN, infinity or a negative whole number to an
  // unsigned integer is undefined. What passes is floored to its cell: (3.7, 2.2) looks up cell
  // (3, 2).
  if (!finite(p) || p.x < 0.0f || p.y < 0.0f) return false;
  return light.visible_cells.contains(
      TileCoord{static_cast<std::uint64_t>(std::floor(p.x)), static_cast<std::uint64_t>(std::floor(p.y))});
}

// Sorts the keys of the list's items; the items stay where they are. The list is
// built in the same order every frame, so last frame's drawing order is mended
// when it is close, and the list sorted afresh only when it is not.
void sort_keys(const std::vector<DrawItem>& list, EffectPassScratch& scratch) {
  scratch.keys.clear();
  // A key carries its item's index, which is how draw_list finds the command in the unmoved list.
  // The list must therefore stay unchanged between the two calls.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DrawItem& item = list[i];
    scratch.keys.push_back({item.depth, static_cast<std::uint32_t>(i), item.order, item.layer});
  }
  normalise_draw_depths(std::span<DrawKey>(scratch.keys));
  if (!mend_draw_order(scratch.keys, scratch.last_order, scratch.sort, scratch.seen)) {
    sort_draw_list(scratch.keys, scratch.sort);
  }
  scratch.last_order.clear();
  for (const DrawKey& key : scratch.keys) scratch.last_order.push_back(key.index);
}

void draw_list(gfx::Canvas& canvas, const std::vector<DrawItem>& list, std::span<const DrawKey> keys,
               const EffectPassInput& in) {
  // Textures, sprites, font, camera and kit must all be set here; the entry point tests them
  // before it calls.
  const WorldDrawResources resources{*in.tools.textures, *in.sprites, *in.font,
                                     world_glyph_size(in.camera->divisor()), *in.tools.kit};
  for (const DrawKey& key : keys) draw_world_command(canvas, list[key.index].command, resources);
}

void draw_particles_and_decals(gfx::Canvas& canvas, const EffectPassInput& in) {
  render::ParticleRenderer& particles = *in.tools.particles;
  const gfx::Texture& texture = (*in.tools.textures)[render::SheetSlot::Particles];
  particles.draw_layer(canvas, in.upper_effects, ParticleLayer{1}, *in.camera, *in.light, texture);
  particles.draw_layer(canvas, in.upper_effects, ParticleLayer{2}, *in.camera, *in.light, texture);
  // Cover goes between the layers: it is painted over particle layers 1 and 2, and layer 3 is
  // painted over it.
  in.tools.map->draw_cover_cells(canvas, in.cover);
  particles.draw_layer(canvas, in.upper_effects, ParticleLayer{3}, *in.camera, *in.light, texture);
}

std::optional<ItemKind> tracer_ammo(std::uint64_t tag) {
  if (tag >= kItemKindCount) return std::nullopt;
  return ItemKind(static_cast<ItemKindTag>(tag));
}

void draw_tracers(gfx::Canvas& canvas, const EffectPassInput& in) {
  for (const TracerSegment& segment : in.tracers) {
    const gfx::Point head = screen_of(*in.camera, segment.head);
    // The head alone decides whether the streak shows: once it is off screen or has no light
    // sample, a tail still in view is dropped too.
    if (!in.camera->on_screen(head)) continue;
    const std::optional<float> light = sample_light(*in.light, kSampleVisibleOnly, segment.head.x, segment.head.y);
    if (!light) continue;
    const float dx = segment.head.x - segment.start.x;
    const float dy = segment.head.y - segment.start.y;
    // With a unit direction the tail stops at the shot's start: a head 0.5 tiles away gets a
    // streak of 0.5, and one 4 tiles away is capped at 1.5.
    const float length = std::min(std::sqrt(dx * dx + dy * dy), kTracerMaxLength);
    const Vec2 tail{segment.head.x - segment.direction.x * length, segment.head.y - segment.direction.y * length};
    const gfx::Vec3 c = ammo_glow_colour(tracer_ammo(segment.tag));
    canvas.draw_line(screen_of(*in.camera, tail), head, kTracerThickness,
                     {c.x, c.y, c.z, *light * segment.alpha * kTracerAlpha});
  }
}

// The pulsing tile markers are carried by the arrival records (a set flag hides one).
void draw_tile_markers(gfx::Canvas& canvas, const EffectPassInput& in) {
  const float zf = in.camera->divisor();
  for (const proto::DropPodSnapshot& marker : in.snapshot->tail.drop_pods) {
    if (marker.flags != 0) continue;
    const Vec2 centre{marker.position.x + 0.5f, marker.position.y + 0.5f};
    const gfx::Point at = screen_of(*in.camera, centre);
    if (!in.camera->on_screen(at)) continue;
    const std::optional<float> level = sample_light(*in.light, kSampleExploredToo, centre.x, centre.y);
    if (!level) continue;
    // At full light the cap leaves the fill an alpha of 0.25 * 0.6 = 0.15 and the ring 0.8 * 0.6 =
    // 0.48.
    const float a = std::min(*level, kTileMarkerMaxAlpha);
    // The ticks are unsigned, so a start ahead of the snapshot would wrap to a huge count; it
    // counts as zero instead.
    const std::uint32_t ticks = in.snapshot->tick >= marker.start_tick ? in.snapshot->tick - marker.start_tick : 0;
    const float pulse = std::abs(std::sin(static_cast<float>(ticks) / kTicksPerSecond * kTileMarkerRate));
    // Swells from 51.2 to 66.56 pixels at a divisor of 1.
    const float radius = (1.0f + 0.3f * pulse) * kTileMarkerRadius / zf;
    canvas.draw_polygon(at, kDiscSides, radius, 0.0f, {1.0f, 0.2f, 0.1f, 0.25f * a});
    canvas.draw_ring(at, radius, kRingSegments, kRingThickness, {1.0f, 0.3f, 0.1f, 0.8f * a});
  }
}

void draw_focus_and_debug(gfx::Canvas& canvas, const EffectPassInput& in) {
  if (const auto& focus = in.snapshot->tail.interaction_focus; focus && in.focus_alpha > 0.0f) {
    gfx::Color colour = kFocusRing;
    colour.a = in.focus_alpha;
    canvas.draw_ring(screen_of(*in.camera, focus->position), kFocusRingRadius, kRingSegments, kRingThickness, colour);
  }
  if (const auto& debug = in.snapshot->tail.debug_data; debug && debug->show_rings) {
    in.entities->draw_position_rings(canvas, in.local_position, in.snapshot->local_player.position, in.enemies,
                                     *in.camera);
  }
}

void draw_progress_bars(gfx::Canvas& canvas, const EffectPassInput& in, ProgressBars bars,
                        EffectPassScratch& scratch) {
  if (in.store == nullptr) return;
  const float t = kTile / in.camera->divisor();
  scratch.prop_ids.clear();
  for (const proto::PropSnapshot& prop : in.store->props) {
    // Recorded before the tests below, so a prop that is off screen or dark keeps its history
    // until it leaves the store.
    scratch.prop_ids.push_back(prop.entity_id);
    if (!prop.flag || !prop.health || !prop.max_health) continue;
    const auto p = static_cast<std::int64_t>(*prop.health);
    const auto n = static_cast<std::int64_t>(*prop.max_health);
    // Only a damaged prop that still has health gets a bar. This also rules out a maximum of zero
    // before the division below.
    if (!(0 < p && p < n)) continue;
    const gfx::Point at = screen_of(*in.camera, prop.position);
    if (!in.camera->on_screen(at)) continue;
    const std::optional<float> level = sample_light(*in.light, kSampleExploredToo, prop.position.x, prop.position.y);
    if (!level) continue;
    const auto seen = bars.progress.find(prop.entity_id);
    // A first sighting or a drop restarts the clock; a rise or no change leaves it running. Damage
    // taken out of view is noticed only when the prop is next in view, and its bar appears then.
    if (seen == bars.progress.end() || p < seen->second) bars.changed_at[prop.entity_id] = in.time;
    bars.progress[prop.entity_id] = static_cast<std::int32_t>(p);
    const double age = in.time - bars.changed_at[prop.entity_id];
    if (age >= kBarShownSeconds) continue;
    // An age of 2.5 gives 0.5. Ages of 3 and above were skipped, so the result stays above zero.
    const float fade = age <= kBarSteadySeconds ? 1.0f : static_cast<float>(1.0 - (age - kBarSteadySeconds));
    const float a = *level * fade;
    const float x = at.x + 0.5f * t - 0.4f * t;
    const float y = at.y - 0.3f * t;
    const float height = 2.0f / in.camera->divisor();
    canvas.draw_rect({x, y, 0.8f * t, height}, {0.1f, 0.1f, 0.1f, 0.6f * a});
    const float f = static_cast<float>(p) / static_cast<float>(n);
    // Yellow marks half health. Above it red falls, below it green falls: f = 0.75 gives red 0.5
    // and green 1, f = 0.25 gives red 1 and green 0.5.
    const float r = f > 0.5f ? 1.0f - 2.0f * (f - 0.5f) : 1.0f;
    const float g = f > 0.5f ? 1.0f : 2.0f * f;
    canvas.draw_rect({x, y, f * 0.8f * t, height}, {r, g, 0.0f, a});
  }
  // The binary search in gone needs sorted ids. Both maps are pruned by the same rule, so entries
  // of vanished props do not pile up.
  std::sort(scratch.prop_ids.begin(), scratch.prop_ids.end());
  const auto gone = [&scratch](const auto& entry) {
    return !std::binary_search(scratch.prop_ids.begin(), scratch.prop_ids.end(), entry.first);
  };
  std::erase_if(bars.progress, gone);
  std::erase_if(bars.changed_at, gone);
}

void draw_chevrons(gfx::Canvas& canvas, const EffectPassInput& in, Vec2 p, std::uint8_t stacks) {
  if (stacks == 0) return;
  // One chevron for every two stacks, rounded up: 1 and 2 give one, 3 gives two, 9 or more gives
  // five. The sum is made in int, so 255 does not wrap.
  const auto count = std::min<std::uint8_t>(static_cast<std::uint8_t>((stacks + 1) / 2), kMaxChevrons);
  const auto t = static_cast<float>(in.time);
  // Green falls as stacks rise, from orange towards red: 0.3 at 4 stacks, 0 at 10. The alpha moves
  // between 0.63 and 0.9.
  const gfx::Color colour{1.0f, (1.0f - static_cast<float>(stacks) / 10.0f) * 0.5f, 0.0f,
                          (0.85f + 0.15f * std::sin(3.0f * t)) * 0.9f};
  for (std::uint8_t i = 0; i < count; ++i) {
    const float x = p.x - 0.15f * static_cast<float>(count - 1) + 0.3f * static_cast<float>(i);
    // Each chevron runs half a radian ahead of the one before it, so the row moves as a wave and
    // not as one block.
    const float y = p.y - 0.8f + 0.08f * std::sin(0.5f * static_cast<float>(i) + 4.0f * t);
    in.entities->draw_glyph(canvas, U'v', colour, *in.camera, x, y);
  }
}

void draw_party_names(gfx::Canvas& canvas, const EffectPassInput& in) {
  if (in.party == nullptr) return;
  for (const PlayerRef& ref : in.players) {
    if (ref.player == nullptr) continue;
    const std::optional<std::size_t> index = ui::party_member_index(*in.party, ref.player->player_id);
    if (!index) continue;
    const Vec2 p = ref.position.value_or(ref.player->position);
    if (!finite(p)) continue;
    // In visibility mode a party member on an unseen tile keeps a dimmed name, whereas the
    // chevrons of such a player are dropped.
    const float alpha = in.visibility_mode && !tile_visible(*in.light, p) ? kPartyNameUnseenAlpha : kPartyNameAlpha;
    const std::string_view name = ref.player->display_name;
    const float width = canvas.measure_text(name, *in.font, kPartyNameSize).width;
    const gfx::Point at = screen_of(*in.camera, p);
    canvas.draw_text(name, {at.x - width / 2.0f, at.y - kPartyNameLift}, *in.font, kPartyNameSize,
                     party_name_colour(*index, alpha));
  }
}

void draw_world_texts(gfx::Canvas& canvas, const EffectPassInput& in, EffectPassScratch& scratch) {
  if (in.world_texts == nullptr) return;
  scratch.labels.clear();
  scratch.tags.clear();
  for (const ui::WorldText& text : in.world_texts->texts()) {
    if (!text.always_visible && in.visibility_mode && !tile_visible(*in.light, {text.x, text.y})) continue;
    // A lifetime of zero or less avoids the division and gives life 0, which makes the text fully
    // transparent.
    const float life = text.lifetime > 0.0f ? std::clamp(text.remaining / text.lifetime, 0.0f, 1.0f) : 0.0f;
    // Opaque until 40 percent of the lifetime is left, then linear: life 0.2 gives alpha 0.5.
    const float alpha = life <= kWorldTextFade ? life / kWorldTextFade : 1.0f;
    render::WorldLabel label;
    label.text = text.text;
    label.x = text.x;
    label.y = text.y;
    label.color = {text.r, text.g, text.b, alpha};
    (text.kind > 1 ? scratch.tags : scratch.labels).push_back(std::move(label));
  }
  in.entities->draw_world_labels(canvas, scratch.labels, *in.camera);
  if (!scratch.tags.empty()) in.entities->draw_name_tags(canvas, scratch.tags, *in.camera);
}

void draw_pings(gfx::Canvas& canvas, const EffectPassInput& in) {
  for (const ui::Ping& ping : in.pings) {
    if (!finite(ping.position)) continue;
    const float a = std::min(ping.remaining / kPingSeconds, 1.0f);
    // Between 8 and 10.4 screen pixels, not scaled by zoom. The sine runs on the ping's own
    // remaining time, so pings placed at different moments pulse out of step.
    const float r = (0.3f * std::abs(std::sin(4.0f * ping.remaining)) + 1.0f) * kPingRadius;
    const gfx::Point at = screen_of(*in.camera, ping.position);
    canvas.draw_polygon(at, kDiscSides, r, 0.0f, party_name_colour(ping.colour_slot, a));
    canvas.draw_ring(at, r + 2.0f, kRingSegments, kRingThickness, {1.0f, 1.0f, 1.0f, 0.7f * a});
  }
}

}  // namespace

void draw_world_list_and_effects(gfx::Canvas& canvas, std::vector<DrawItem>& list, const EffectPassInput& in,
                                 ProgressBars bars, EffectPassScratch& scratch) {
  // Runs ahead of the null tests, so last_order follows the list even on a frame that draws
  // nothing.
  sort_keys(list, scratch);
  if (in.snapshot == nullptr || in.camera == nullptr || !in.camera->valid() || in.light == nullptr ||
      in.entities == nullptr || in.font == nullptr) {
    return;
  }
  // When one of these is missing, the sorted list, particles, throwables and mines are skipped,
  // while projectiles, tracers, bars and texts still draw.
  const bool with_map = in.tools.map != nullptr && in.tools.textures != nullptr && in.tools.kit != nullptr &&
                        in.sprites != nullptr;
  if (with_map) {
    draw_list(canvas, list, scratch.keys, in);
    if (in.tools.particles != nullptr) draw_particles_and_decals(canvas, in);
  }
  const proto::WorldSnapshot& snapshot = *in.snapshot;
  const auto t = static_cast<float>(in.time);
  in.entities->draw_projectiles(canvas, *snapshot.projectiles, *in.light, *in.camera, in.projectile_light);
  draw_tracers(canvas, in);
  in.entities->draw_telegraphs(canvas, snapshot.tail.telegraphs, *in.light, *in.camera, t);
  draw_tile_markers(canvas, in);
  draw_focus_and_debug(canvas, in);
  canvas.use_default_material();
  if (with_map) {
    const gfx::Texture& characters = (*in.tools.textures)[render::SheetSlot::Characters];
    in.entities->draw_throwables(canvas, *snapshot.throwables, *in.light, *in.camera, characters);
    in.entities->draw_placed_mines(canvas, snapshot.tail.placed_mines, *in.light, *in.camera, characters);
  }
  in.entities->draw_alert_glyphs(canvas, snapshot.tail.alert_markers, *in.light, *in.camera);
  draw_progress_bars(canvas, in, bars, scratch);
  in.entities->draw_enemy_bars(canvas, in.enemies, *in.light, *in.camera, in.time);
  in.entities->draw_turret_bars(canvas, *snapshot.turrets, *in.light, *in.camera);
  for (const PlayerRef& ref : in.players) {
    if (ref.player == nullptr) continue;
    const Vec2 p = ref.position.value_or(ref.player->position);
    if (!finite(p) || (in.visibility_mode && !tile_visible(*in.light, p))) continue;
    draw_chevrons(canvas, in, p, ref.player->suppression_stacks);
  }
  draw_party_names(canvas, in);
  // The local player's chevrons skip the visible-tile test that the other players' chevrons get
  // above.
  if (!in.hide_local_player) {
    const Vec2 p = in.local_position.value_or(snapshot.local_player.position);
    if (finite(p)) draw_chevrons(canvas, in, p, snapshot.local_player.suppression_stacks);
  }
  draw_world_texts(canvas, in, scratch);
  draw_pings(canvas, in);
}

}  // namespace ferrow::game
