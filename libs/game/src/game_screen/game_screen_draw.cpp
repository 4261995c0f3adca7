/*
 * Draws one frame of the game: the world inside a scene region first, then the HUD over it.
 * draw_world_setup yields the frame's camera, light and positions, or nothing, in which case both
 * later stages are skipped. The world passes share one draw list: world objects and characters are
 * pushed into it, and the last pass draws it together with the effects. The HUD stage packs the
 * screen's fields into plain state and flags for draw_game_hud and records where the guest badge
 * and the open chat were drawn.
 */
#include <chrono>
#include <unordered_map>
#include <vector>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/guest_badge.hpp"
#include "ferrow/game/game_screen/hud_composition.hpp"
#include "ferrow/game/game_screen/world_draw_passes.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"

// The game screen's draw: the world layers, then the HUD stage over them.
namespace ferrow::game {

void GameScreen::draw(ui::DrawContext& ctx) {
  // The world runs under the window's edges; the HUD stage over it does not.
  const gfx::Point window = ctx.canvas.surface_size();
  ctx.canvas.begin_region({gfx::RegionKind::Scene, {0.0f, 0.0f, window.x, window.y}});
  const std::optional<WorldFrame> frame = draw_world_setup(ctx);
  if (frame) {
    draw_world_passes(ctx, *frame);
    // Runs even when draw_world_passes returned early, since it depends only on a frame having
    // been set up.
    finish_world_frame();
  }
  // Outside the test, so that the region is closed on the path without a frame too.
  ctx.canvas.end_region();
  if (!frame) {
    // With no HUD drawn, the areas of an earlier frame must not linger.
    guest_badge_drawn.reset();
    chat_drawn.reset();
    return;
  }
  draw_hud_stage(ctx, *frame);
}

void GameScreen::draw_world_passes(ui::DrawContext& ctx, const WorldFrame& frame) {
  // A missing entity renderer, camera or snapshot drops the whole world pass, before any scratch
  // is touched.
  if (ctx.entity_renderer == nullptr || frame.camera == nullptr || frame.snapshot == nullptr) return;
  WorldPassState& state = world_passes;
  WorldDrawScratch& scratch = world_scratch;
  const proto::WorldSnapshot& snapshot = *frame.snapshot;
  // Animations run on the screen's own clock, so equal frames draw alike.
  const double time = elapsed;
  // Elapsed seconds become ticks of the animation clock. Added to a default time point below, they
  // give a clock that starts at zero with the screen instead of following real time.
  const auto since_start =
      std::chrono::duration_cast<render::AnimationClock::duration>(std::chrono::duration<double>(time));
  // Borrowed until the function ends, because the object, character and effect passes all work on
  // this one list. Nothing called in between may borrow it again.
  auto list = draw_list.borrow_mut();

  PropPassInput props;
  props.snapshot = &snapshot;
  props.store = ctx.world_entities;
  props.camera = frame.camera;
  props.light = frame.light;
  props.sprites = &sprites;
  props.entities = ctx.entity_renderer;
  props.vehicles = frame.positions->vehicles;
  props.time = time;
  props.now = render::AnimationClock::time_point{} + since_start;
  push_world_objects(ctx.canvas, *list, props, state.props);

  // Rebuilt per frame, so turrets that have left do not stay in the map. A turret the session view
  // has no position for is left out, and push_turrets then uses its snapshot position.
  scratch.turret_positions.clear();
  if (ctx.session_view != nullptr) {
    for (const proto::TurretSnapshot& turret : snapshot.turrets) {
      if (const auto p = ctx.session_view->entity_position(turret.entity_id)) {
        scratch.turret_positions.insert_or_assign(turret.entity_id, *p);
      }
    }
  }
  CharacterPassInput characters;
  characters.snapshot = &snapshot;
  characters.camera = frame.camera;
  characters.light = frame.light;
  characters.animations = &animation_table;
  characters.enemies = frame.enemies;
  characters.players = frame.players;
  characters.party_ids = frame.party_ids;
  characters.turret_positions = &scratch.turret_positions;
  // Without a position from the frame setup, the snapshot's own position serves.
  characters.local_position = frame.local_position.value_or(snapshot.local_player.position);
  characters.local_render_scale = frame.local_render_scale.value_or(1.0f);
  characters.hide_local_player = frame.flags.hide_local_player;
  characters.frame = character_frame(time, ctx.dt);
  // Cleared before the test, so a frame without light does not reuse old samples. The result is
  // sampled once and given to both the character pass and the effect pass.
  scratch.projectile_light.clear();
  if (frame.light != nullptr) {
    projectile_lights(snapshot.projectiles.get(), *frame.camera, *frame.light, scratch.projectile_light);
  }
  characters.projectile_light = scratch.projectile_light;
  push_characters(*list, characters, state.characters);

  scratch.upper_views.clear();
  {
    // The borrow ends with this block, once the views have been gathered.
    const auto upper = effect_items_upper.borrow();
    for (const EffectItem& item : *upper) scratch.upper_views.push_back(item.view);
  }
  const std::vector<TracerSegment> segments = tracer_segments(tracers.borrow()->tracers);
  EffectPassInput effects;
  effects.snapshot = &snapshot;
  effects.store = ctx.world_entities;
  effects.camera = frame.camera;
  effects.light = frame.light;
  effects.entities = ctx.entity_renderer;
  effects.sprites = &sprites;
  effects.font = ctx.ui != nullptr ? &ctx.ui->font : nullptr;
  if (ctx.map_renderer != nullptr) {
    effects.tools = WorldDrawTools{&ctx.map_renderer->textures, &ctx.map_renderer->kit_material,
                                   ctx.map_renderer, ctx.particle_renderer};
  }
  effects.visibility_mode = frame.visibility_mode;
  effects.hide_local_player = frame.flags.hide_local_player;
  effects.upper_effects = scratch.upper_views;
  effects.cover = frame.cover;
  effects.enemies = frame.enemies;
  effects.players = frame.players;
  effects.party =
      ctx.social_snapshot != nullptr && ctx.social_snapshot->party ? &*ctx.social_snapshot->party : nullptr;
  effects.tracers = segments;
  effects.pings = ping_list;
  effects.world_texts = &world_texts;
  effects.local_position = frame.local_position;
  effects.focus_alpha = focus_alpha;
  effects.time = time;
  effects.projectile_light = scratch.projectile_light;
  // Mutable borrows, since the bars' progress and change times carry over from one frame to the
  // next.
  auto progress = bar_progress.borrow_mut();
  auto changed_at = bar_change_time.borrow_mut();
  draw_world_list_and_effects(ctx.canvas, *list, effects, ProgressBars{*progress, *changed_at},
                              state.effects);
}

void GameScreen::draw_hud_stage(ui::DrawContext& ctx, const WorldFrame& frame) {
  // Cleared before the early return, so a HUD that cannot be drawn leaves no area behind.
  guest_badge_drawn.reset();
  chat_drawn.reset();
  if (ctx.ui == nullptr || frame.snapshot == nullptr || frame.camera == nullptr) return;
  GameHudState state;
  state.damage_indicators = &damage_indicators;
  state.noise_indicators = &noise_indicators;
  state.chat = &chat;
  state.chat_visible = chat_visible;
  // The panel's own list, not the roster that the chat commands search for names.
  state.roster = panel_players;
  state.players_panel = &players_panel;
  state.show_network_debug = show_network_debug;
  state.show_entity_debug = show_entity_debug;
  state.average_rtt_ms = average_rtt_ms;
  state.focus_alpha = focus_alpha;
  state.elapsed = elapsed;
  state.low_health_time = low_health_time;
  state.health_hit_flash = health_hit_flash;
  state.shield_hit_flash = shield_hit_flash;
  state.armor_hit_flash = armor_hit_flash;
  state.shield_recharge_flash = shield_recharge_flash;
  state.jam_flash = jam_flash;
  // The tracker follows the mission the session's status pair tracks (its
  // second byte, set by the missions terminal's Track).
  state.tracked_mission_kind = ctx.status_second;

  GameHudFlags flags;
  flags.map_overview = frame.flags.map_overview;
  flags.hide_local_player = frame.flags.hide_local_player;
  flags.show_cursor = frame.flags.show_cursor;
  flags.covered = ctx.covered;
  flags.is_guest = ctx.is_guest;
  flags.display_name = ctx.display_name;
  // Worked out for every player; whether the badge counts as drawn is decided after the HUD.
  flags.guest_button = guest_badge_rect(ctx.ui->font, ctx.ui->screen_width);

  const HudLayout layout = draw_game_hud(ctx, state, flags, *frame.snapshot, *frame.camera,
                                         ui::HudInput{.now = elapsed, .pointer = pointer});
  players_panel_top = layout.players_panel_top;
  // The badge (and its button) shows only where the HUD stage draws it.
  const bool hud_hidden = flags.map_overview || flags.hide_local_player;
  if (!hud_hidden && !frame.snapshot->in_match && flags.is_guest) guest_badge_drawn = flags.guest_button;
  // Only the open chat scrolls.
  if (!hud_hidden && chat_visible && chat.open)
    chat_drawn = chat.area(ui::FontMeasure(ctx.ui->font), ctx.ui->screen_width, ctx.ui->screen_height);
}

}  // namespace ferrow::game
