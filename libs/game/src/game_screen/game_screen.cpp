/*
 * Builds the game screen, feeds short texts into its chat, draws the notice cards and drops what
 * belongs to one instance. System lines are pushed as chat lines on the System channel, while
 * feedback goes through the chat's own show_feedback. The two free functions at the end keep no
 * state: one turns tracer ages into segments, which the world draw hands to the effect pass, and
 * the other maps a screen point to world coordinates.
 */
#include "ferrow/game/game_screen/game_screen.hpp"
#include <utility>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <variant>

#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::game {
namespace {

// Between the party list and the notice cards below it.
constexpr float kCardsBelowPartyGap = 8.0f;

}  // namespace

std::unique_ptr<GameScreen> GameScreen::create(const session::MonotonicClock& clock) {
  std::unique_ptr<GameScreen> screen(new GameScreen());
  // An empty clock is accepted and leaves a default time point.
  screen->created_at = clock ? clock() : session::MonotonicTime{};
  screen->sprites = render::build_sprite_registry();
  screen->frame_visible_set.borrow_mut()->reserve(kFrameVisibleSetReserve);
  screen->draw_list.borrow_mut()->reserve(kDrawListReserve);
  return screen;
}

void GameScreen::draw_foreground(ui::DrawContext& ctx) {
  if (ctx.ui == nullptr) return;
  // The cards share the top right with the party list: they stand below it.
  float stack_top = ui::kToastStackTop;
  if (ctx.social_snapshot != nullptr && ctx.social_snapshot->party) {
    stack_top =
        ui::party_status_bottom(ui::kPlayersPanelTop, *ctx.social_snapshot->party) + kCardsBelowPartyGap;
  }
  // Drawn over every screen, they step out of the way of what the player clicks
  // and of what the player reads.
  toast_cards.draw(ctx.canvas, ctx.ui->font, ctx.ui->screen_width, stack_top, ctx.controls, ctx.texts);
  // The exchange reads and clears the loading flag together, so one loading view holds the record
  // back for a single foreground draw. The early return above leaves both flags as they were.
  toast_cards_drawn = !std::exchange(loading_view_drawn, false);
}

void GameScreen::push_system_chat_line(std::string line) {
  system_line(line);
}

void GameScreen::system_line(std::string_view text, std::size_t column) {
  ui::ChatLine line;
  line.text = std::string(text);
  line.channel = ui::ChatChannel::System;
  line.column = column;
  chat.push_line(std::move(line));
}

void GameScreen::feedback(std::string text) {
  chat.show_feedback(std::move(text));
}

void GameScreen::clear_instance_state() {
  explored_tiles.clear();
  pending_region_reveals.clear();
  revealed_regions.clear();
  emitter_visuals.borrow_mut()->clear();
  ping_list.clear();
  {
    auto timed = timed_lights.borrow_mut();
    timed->lights.clear();
    // The largest value rather than 0, so that tick 0 of the next instance does not equal the
    // stored one.
    timed->vfx_tick = UINT64_MAX;
  }
  visibility_pass.reset();
  world_passes.characters.clear();
}

std::vector<TracerSegment> tracer_segments(std::span<const Tracer> tracers) {
  constexpr float kEpsilon = 1.1920929e-7f;
  std::vector<TracerSegment> out;
  out.reserve(tracers.size());
  for (const Tracer& t : tracers) {
    const float dx = t.end.x - t.start.x;
    const float dy = t.end.y - t.start.y;
    // With age 0.1 and travel 0.4 the head is a quarter of the way along. The epsilon keeps a
    // travel of 0 from dividing by zero.
    const float progress = std::clamp(t.age / std::max(t.travel, kEpsilon), 0.0f, 1.0f);
    const float length = std::sqrt(dx * dx + dy * dy);
    TracerSegment segment;
    segment.tag = t.tag;
    segment.start = t.start;
    segment.head = Vec2{t.start.x + dx * progress, t.start.y + dy * progress};
    segment.direction = length > kEpsilon ? Vec2{dx / length, dy / length} : Vec2{0.0f, 0.0f};
    // Full until the head arrives, then fading over the linger time: travel 0.4, linger 0.2 and
    // age 0.5 give 1 - 0.1 / 0.2 = 0.5.
    segment.alpha = t.age <= t.travel
                        ? 1.0f
                        : std::clamp(1.0f - (t.age - t.travel) / std::max(t.linger, kEpsilon), 0.0f, 1.0f);
    out.push_back(segment);
  }
  return out;
}

Vec2 screen_to_world(const render::WorldCamera& camera, float sx, float sy) {
  const gfx::Point world = camera.unproject(gfx::Point{sx, sy});
  return Vec2{world.x, world.y};
}

}  // namespace ferrow::game
