/*
 * Gives screens safe access to a frame's input and presses, and builds the context that drawing
 * reads from the render state. The ScreenContext queries have a fallback for each pointer that may
 * be null. draw_context_from copies some values and points at others inside the render state,
 * which must therefore outlive the context.
 */
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/press_rules.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::ui {
namespace {

// A static, so the returned reference stays valid after the call.
const gfx::TextInput& no_input() {
  static const gfx::TextInput kNone;
  return kNone;
}

}  // namespace

const gfx::TextInput& ScreenContext::input() const {
  return text != nullptr ? *text : no_input();
}

// With no press rules attached, every press counts as aimed.
bool ScreenContext::press_aimed_at(std::string_view meaning) const {
  return presses == nullptr || presses->aim(meaning);
}

bool ScreenContext::key_aimed_at(gfx::Key key, std::string_view meaning) const {
  return presses == nullptr || presses->aim_key(key, meaning);
}

// An action that yields no key passes too; otherwise its own press goes to the rules along with
// the key.
bool ScreenContext::key_aimed_at(const InputAction& action, std::string_view meaning) const {
  const std::optional<gfx::Key> key = action_key(action);
  return !key || presses == nullptr || presses->aim_key(*key, meaning, action.press);
}

DrawContext draw_context_from(gfx::Canvas& canvas, const RenderState& render, float dt) {
  DrawContext ctx{.canvas = canvas, .render = render};
  ctx.party_markers = render.party_markers;
  ctx.ping_markers = render.ping_markers;
  // These two pointers are null while the state holds no snapshot or map, so readers must check
  // them.
  ctx.snapshot = render.snapshot.get();
  ctx.map = render.map.get();
  ctx.camera = &render.camera;
  ctx.shared_list = render.shared_list;
  ctx.link_status = &render.link_status;
  ctx.map_chunks_received = render.link_status.chunks_received;
  ctx.tile_map = &render.tile_map;
  ctx.explored_cells = render.explored_cells;
  ctx.map_revision = render.map_revision;
  ctx.roster = render.roster;
  if (render.display_name) ctx.display_name = *render.display_name;
  // Points into the optional's own storage; resetting the optional leaves the pointer dangling.
  ctx.social_snapshot = render.social_snapshot ? &*render.social_snapshot : nullptr;
  ctx.pending_count = render.pending_count;
  ctx.fps = render.fps;
  ctx.dt = dt;
  ctx.transition_active = render.transition_active;
  ctx.scripted_view = render.scripted_view;
  ctx.showing_recap = render.showing_recap;
  ctx.is_guest = render.is_guest;
  ctx.hideout_idle = render.hideout_idle;
  ctx.input_captured = render.input_captured;
  ctx.movement_mode = render.movement_mode;
  return ctx;
}

}  // namespace ferrow::ui
